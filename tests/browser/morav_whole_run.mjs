// SPDX-License-Identifier: GPL-2.0-or-later
// morav's whole run in the browser: the title, the birthday with its second date, the month
// chart and its four moves ("+", "-", PgUp, PgDn), Escape through the dissolves to the
// closing title, a key, and the end line. Each step waits until the canvas shows, at every
// model pixel, the page morav::run shows on the scripted platform for the same keys
// (morav_expected_pages). As in the window's tests the title pictures are of the test's own
// making, with all 16 colours (morav_test_pictures): the site is served from a copy with
// them in place of its own. The first chart's screenshot is kept as morav-browser.png
// (tools/screenshots copies it for the README).
// Usage: node morav_whole_run.mjs SITE_DIR MORAV_TEST_PICTURES MORAV_EXPECTED_PAGES SCRATCH_DIR
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { moravTestSite } from './morav_test_site.mjs';
import { expectPicture } from './pictures.mjs';

const [site, picturesTool, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'morav_whole_run.scratch');

main(async () => {
  if (!site || !picturesTool || !expectedTool) {
    throw new Error('usage: morav_whole_run.mjs SITE_DIR MORAV_TEST_PICTURES MORAV_EXPECTED_PAGES SCRATCH_DIR');
  }
  const { served, pages } = moravTestSite(site, picturesTool, expectedTool, scratch);

  await withSite(served, async ({ browser, url }) => {
    const page = await browser.open(url('morav.html?scale=nearest'), { width: 1280, height: 1024 });
    const expect = (name) => expectPicture(page, path.join(pages, `${name}.pgm`), { name, scratch });
    await expect('1-title');
    await page.key(' ');
    await expect('2-birthday');
    await page.type('5/12/1960-3/1/1988');
    await page.key('Enter');
    await expect('3-march-1988');
    await page.screenshot(path.join(scratch, 'morav-browser.png'));
    for (const [key, next] of [['+', '4-april-1988'], ['-', '5-march-1988'],
      ['PageUp', '6-march-1989'], ['PageDown', '7-march-1988']]) {
      await page.key(key);
      await expect(next);
    }
    await page.key('Escape');
    await expect('8-title');  // after both dissolves
    await page.key(' ');
    await page.until(async () => (await page.state()).ended, { what: 'the end line after the closing title' });
  }, { requires: ['morav.html', 'morav.js', 'morav.wasm', 'morav.lgt', 'morav.lgb'], profileParent: scratch });
});
