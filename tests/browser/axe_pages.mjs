// SPDX-License-Identifier: GPL-2.0-or-later
// Every page of the site checked by axe-core (the npm package tools/setup browser installs
// from tests/browser/package-lock.json) with all of its rules that run by default, the
// best practices among them: nothing found at the start, nor mid-run (kavel among its
// prompts and at its first chart page, morav at its month chart, quorvel after an answer);
// and every page has a description.
// Usage: node axe_pages.mjs SITE_DIR SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { kFirstPageAnswers as kKavelAnswers } from './kavel_first_page_expected.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'axe_pages.scratch');
const kAxe = new URL('node_modules/axe-core/axe.min.js', import.meta.url);

// The rules axe breaks, each with the elements it found, as one line each.
async function violations(page) {
  if (!(await page.evaluate('typeof axe !== "undefined"'))) await page.evaluate(fs.readFileSync(kAxe, 'utf8'));
  return page.evaluate(`axe.run(document, { resultTypes: ['violations'] }).then((results) =>
    results.violations.map((v) => v.id + ' (' + v.impact + '): ' + v.help + ' at ' +
      v.nodes.map((node) => node.target.join(' ')).join(', ')))`);
}

// And what a search engine shows of the page: its description.
const found = [];
async function check(page, where) {
  const broken = await violations(page);
  for (const line of broken) found.push(`${where}: ${line}`);
  const description = await page.evaluate("document.querySelector('meta[name=description]')?.content || ''");
  if (description.trim() === '') found.push(`${where}: no meta description`);
}


async function answer(page, answers) {
  for (const text of answers) {
    await page.type(text);
    await page.keySettled('Enter');
  }
}

main(async () => {
  if (!site) throw new Error('usage: axe_pages.mjs SITE_DIR SCRATCH_DIR');
  if (!fs.existsSync(kAxe)) throw new Error(`no ${kAxe.pathname}: install the browser tests' npm packages (tools/setup browser)`);
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    const index = await browser.open(url('index.html'));
    await check(index, 'index.html');
    await index.close();

    const kavel = await browser.open(url('kavel.html'));
    await kavel.waitStill();
    await check(kavel, 'kavel.html at the title');
    await kavel.keySettled(' ');
    await answer(kavel, kKavelAnswers.slice(0, 3));
    await check(kavel, 'kavel.html among the prompts');
    await answer(kavel, kKavelAnswers.slice(3));
    await kavel.keySettled('1');
    await check(kavel, 'kavel.html at the first chart page');
    await kavel.close();

    const morav = await browser.open(url('morav.html'));
    await morav.waitStill();
    await check(morav, 'morav.html at the title');
    await morav.key(' ');
    await morav.waitIdle();
    await morav.type('5/12/1960-3/1/1988');
    await morav.key('Enter');
    await morav.until(() => morav.evaluate("!!document.querySelector('#screen-text table')"),
      { what: "morav's month table" });
    await morav.waitStill();
    await check(morav, 'morav.html at the month chart');
    await morav.close();

    const quorvel = await browser.open(url('quorvel.html'));
    await quorvel.waitIdle();
    await check(quorvel, 'quorvel.html at the first question');
    await quorvel.type('Anna');
    await quorvel.key('Enter');
    await quorvel.until(() => quorvel.evaluate("document.getElementById('output').textContent.includes('Date of birth:')"),
      { what: "quorvel's second question" });
    await check(quorvel, 'quorvel.html after an answer');
    await quorvel.close();
  }, { requires: ['index.html', 'kavel.html', 'kavel.js', 'morav.html', 'morav.js', 'quorvel.html'], profileParent: scratch });
  if (found.length > 0) throw new Error(`axe-core finds:\n${found.join('\n')}`);
});
