// SPDX-License-Identifier: GPL-2.0-or-later
// quorvel on a phone, its own keyboard typing into the page's terminal as Android's do: each
// answer as text, Enter as a key, and the one-key print question answered by a "y" whose
// keydown says nothing of it (key code 229, "Unidentified"), which opens the print view of
// the chart at once; at the end line another such character starts the dialogue again.
// Usage: node quorvel_on_a_phone.mjs SITE_DIR SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { Phone } from './phone.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'quorvel_on_a_phone.scratch');
const kAnswers = ['Anna', '01/01/60', '03/01/90', '03/31/90', 'ANNA.BIO'];
const kPrintQuestion = 'Would you like to print the chart now [Y]es or [N]o? ';
const kFirstQuestion = 'Enter the name for the chart:';

main(async () => {
  if (!site) throw new Error('usage: quorvel_on_a_phone.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    const phone = await Phone.open(browser, url('quorvel.html'));
    const page = phone.page;
    await page.catchDownloads(path.join(scratch, 'downloads'));
    const output = () => page.evaluate("document.getElementById('output').textContent");
    const describe = async () => JSON.stringify((await output()).slice(-300));
    const waitsAfter = (text) => page.until(async () => (await output()).endsWith(text) && (await page.state()).idle,
      { what: `the dialogue waiting after ${JSON.stringify(text)}`, describe });
    await phone.tapAt(await phone.box('#terminal'), 'the terminal');
    await phone.keyboardOpened('line');
    for (const answer of kAnswers) {
      await phone.android(answer);
      await page.key('Enter');
    }
    await waitsAfter(kPrintQuestion);
    await phone.android('y');
    await page.until(() => page.evaluate(
      "!document.getElementById('print-view')?.hidden && (window.biorhythmOffer.printed || '').includes('Anna')"),
    { what: 'the print view of the chart after "y"', describe });
    await page.until(async () => (await page.state()).ended, { what: 'the end line after printing', describe });
    await page.evaluate("document.querySelector('#print-view button:last-child').click()");
    await phone.android('x');
    await page.until(async () => !(await page.state()).ended && !(await output()).includes(kPrintQuestion) &&
      (await output()).includes(kFirstQuestion),
      { what: 'the dialogue started again by a typed "x"', describe });
  }, { requires: ['quorvel.html', 'quorvel.js', 'quorvel.wasm'], profileParent: scratch });
});
