// SPDX-License-Identifier: GPL-2.0-or-later
// morav's whole run on a phone, by taps on the key bar and the phone's own keyboard alone:
// the title, a tap on the screen opening the keyboard for the birthday, typed each of the
// phone keyboard's ways (with a letter taken back within a word and a Backspace of its own),
// the month chart's four moves and Escape tapped, the closing title's any key tapped, and
// the end line. Each step is compared with the scripted pages as in morav_whole_run.mjs.
// The phone's screenshot at the first chart is kept as morav-phone.png (tools/screenshots
// copies it for the README).
// Usage: node morav_on_a_phone.mjs SITE_DIR MORAV_TEST_PICTURES MORAV_EXPECTED_PAGES SCRATCH_DIR
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { moravTestSite } from './morav_test_site.mjs';
import { Phone } from './phone.mjs';
import { expectPicture } from './pictures.mjs';

const [site, picturesTool, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'morav_on_a_phone.scratch');

main(async () => {
  if (!site || !picturesTool || !expectedTool) {
    throw new Error('usage: morav_on_a_phone.mjs SITE_DIR MORAV_TEST_PICTURES MORAV_EXPECTED_PAGES SCRATCH_DIR');
  }
  const { served, pages } = moravTestSite(site, picturesTool, expectedTool, scratch);

  await withSite(served, async ({ browser, url }) => {
    const phone = await Phone.open(browser, url('morav.html?scale=nearest'));
    const page = phone.page;
    const expect = (name) => expectPicture(page, path.join(pages, `${name}.pgm`), { name, scratch });
    await expect('1-title');
    await phone.tap('Space');
    await expect('2-birthday');
    await page.until(async () => (await page.state()).lineEntry, { what: 'the birthday entry' });
    await phone.tapScreen();
    await phone.keyboardOpened();
    await phone.android('5/12/');
    await phone.compose(['1', '19', '196', '196x', '196', '1960'], '1960');
    await phone.insertText('-3/1/19889');
    await page.key('Backspace');  // as Android's keyboards send it where nothing is left to edit
    await phone.android('\n');
    await expect('3-march-1988');
    await page.evaluate('document.activeElement.blur()');  // the keyboard closed again
    await page.screenshot(path.join(scratch, 'morav-phone.png'));
    for (const [key, next] of [['+', '4-april-1988'], ['-', '5-march-1988'],
      ['PgUp', '6-march-1989'], ['PgDn', '7-march-1988']]) {
      await phone.tap(key);
      await expect(next);
    }
    await phone.tap('Esc');
    await expect('8-title');
    await phone.tap('Space');
    await page.until(async () => (await page.state()).ended, { what: 'the end line after the closing title' });
  }, { requires: ['morav.html', 'morav.js', 'morav.wasm', 'morav.lgt', 'morav.lgb'], profileParent: scratch });
});
