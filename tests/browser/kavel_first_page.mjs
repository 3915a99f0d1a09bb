// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's first chart page in the browser: the title, the dialogue typed (a chart of 30 days
// from 1 March 1990 for a birthday of 5 March 1960, all cycles, on the screen), and the page
// then shown compared at every model pixel with the page kavel::run shows on the scripted
// platform for the same keys.
// Usage: node kavel_first_page.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { main, withSite } from './browser.mjs';
import { expectPicture } from './pictures.mjs';

const [site, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'kavel_first_page.scratch');
const answers = ['3', '1', '1990', '3', '5', '1960', '30', 'A'];

main(async () => {
  if (!site || !expectedTool) throw new Error('usage: kavel_first_page.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  const keys = [' ', ...answers.flatMap((answer) => [...answer, 'Enter']), '1'];
  const expected = path.join(scratch, 'first-chart-page.pgm');
  execFileSync(expectedTool, [expected, ...keys], { stdio: 'inherit' });

  await withSite(site, async ({ browser, url }) => {
    const page = await browser.open(url('kavel.html?scale=nearest'), { width: 1280, height: 1024 });
    await page.waitIdle();
    await page.keySettled(' ');
    for (const answer of answers) {
      await page.type(answer);
      await page.keySettled('Enter');
    }
    await page.key('1');
    await expectPicture(page, expected, { name: 'first-chart-page', scratch });
    if ((await page.state()).ended) throw new Error('kavel ended at its first chart page');
  }, { requires: ['kavel.html', 'kavel.js', 'kavel.wasm'], profileParent: scratch });
});
