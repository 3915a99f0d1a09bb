// SPDX-License-Identifier: GPL-2.0-or-later
// A whole quorvel dialogue in the browser's line terminal: every answer typed into the input
// line, the single-key question answered with a key, and the chart file the page offers as a
// download compared byte for byte with the file the Linux build's quorvel writes for the same
// answers.
// Usage: node quorvel_dialogue.mjs SITE_DIR QUORVEL SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { main, withSite } from './browser.mjs';

const [site, quorvel, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'quorvel_dialogue.scratch');
const dialogue = [
  ['Enter the name for the chart:', 'Anna'],
  ['Date of birth:', '01/01/60'],
  ['Date to begin the chart [', '03/01/90'],
  ['Date to end the chart [', '03/31/90'],
  ['Enter the filename for the chart [', 'ANNA.BIO'],
];
const kPrintQuestion = 'Would you like to print the chart now [Y]es or [N]o?';

main(async () => {
  if (!site || !quorvel) throw new Error('usage: quorvel_dialogue.mjs SITE_DIR QUORVEL SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  const native = path.join(scratch, 'native');
  fs.mkdirSync(native, { recursive: true });
  const input = dialogue.map(([, answer]) => `${answer}\n`).join('') + 'n';
  execFileSync(path.resolve(quorvel), [], { cwd: native, input, stdio: ['pipe', 'ignore', 'inherit'] });
  const expected = fs.readFileSync(path.join(native, 'ANNA.BIO'));

  await withSite(site, async ({ browser, url }) => {
    const page = await browser.open(url('quorvel.html'), { width: 1024, height: 768 });
    await page.catchDownloads(path.join(scratch, 'downloads'));
    const output = () => page.evaluate("document.getElementById('output').textContent");
    // Until the dialogue, past what it showed before, asks `question` and waits.
    let seen = 0;
    const asked = async (question) => {
      const at = await page.until(async () => {
        const text = await output();
        const found = text.indexOf(question, seen);
        return found >= 0 && (await page.state()).idle ? found + 1 : 0;
      }, { what: `the question '${question}'`, describe: async () => JSON.stringify((await output()).slice(-400)) });
      seen = at + question.length - 1;
    };
    let download;
    for (const [question, answer] of dialogue) {
      await asked(question);
      await page.evaluate("document.getElementById('line').focus()");
      await page.type(answer);
      if (answer === 'ANNA.BIO') download = page.downloaded();
      await page.key('Enter');
    }
    const { file, name } = await download;
    if (name !== 'ANNA.BIO') throw new Error(`the chart was offered as ${name}, not ANNA.BIO`);
    const got = fs.readFileSync(file);
    if (!got.equals(expected)) {
      fs.copyFileSync(file, path.join(scratch, 'ANNA.BIO.browser'));
      let at = 0;
      while (at < got.length && got[at] === expected[at]) ++at;
      throw new Error(`the downloaded chart (${got.length} bytes) differs from the Linux build's ` +
        `(${expected.length} bytes) first at byte ${at}; see ${scratch}/ANNA.BIO.browser beside native/ANNA.BIO`);
    }
    await asked(kPrintQuestion);
    await page.key('n');
    await page.until(async () => (await page.state()).ended, { what: 'the end line after the dialogue' });
  }, { requires: ['quorvel.html', 'quorvel.js', 'quorvel.wasm'], profileParent: scratch });
});
