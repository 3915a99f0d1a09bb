// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's first chart page on a phone, by taps on the key bar and the phone's own keyboard
// alone: the title's Space tapped, the "Keyboard" button opening the keyboard, each answer
// typed one of the keyboard's ways in turn and ended with the bar's Enter, the screen's "1"
// typed; the page then compared at every model pixel with the page kavel::run shows on the
// scripted platform for the same keys, as in kavel_first_page.mjs.
// Usage: node kavel_on_a_phone.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { expectedFirstPage, kFirstPageAnswers as answers } from './kavel_first_page_expected.mjs';
import { Phone } from './phone.mjs';
import { expectPicture } from './pictures.mjs';

const [site, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'kavel_on_a_phone.scratch');

main(async () => {
  if (!site || !expectedTool) throw new Error('usage: kavel_on_a_phone.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR');
  const expected = expectedFirstPage(expectedTool, scratch);

  await withSite(site, async ({ browser, url }) => {
    const phone = await Phone.open(browser, url('kavel.html?scale=nearest'));
    const page = phone.page;
    await page.waitIdle();
    await phone.tapSettled('Space');
    await phone.tap('Keyboard');
    await phone.keyboardOpened();
    for (const [index, answer] of answers.entries()) {
      await phone.type(answer, index);
      await phone.tapSettled('Enter');
    }
    await phone.android('1');
    await expectPicture(page, expected, { name: 'first-chart-page', scratch });
    if ((await page.state()).ended) throw new Error('kavel ended at its first chart page');
  }, { requires: ['kavel.html', 'kavel.js', 'kavel.wasm'], profileParent: scratch });
});
