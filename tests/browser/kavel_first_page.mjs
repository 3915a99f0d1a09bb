// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's first chart page in the browser: the title, the dialogue typed (a chart of 30 days
// from 1 March 1990 for a birthday of 5 March 1960, all cycles, on the screen), and the page
// then shown compared at every model pixel with the page kavel::run shows on the scripted
// platform for the same keys.
// Usage: node kavel_first_page.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { expectedFirstPage, kFirstPageAnswers as answers } from './kavel_first_page_expected.mjs';
import { expectPicture } from './pictures.mjs';

const [site, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'kavel_first_page.scratch');

main(async () => {
  if (!site || !expectedTool) throw new Error('usage: kavel_first_page.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR');
  const expected = expectedFirstPage(expectedTool, scratch);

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
