// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's and morav's pages with a keyboard alone: Tab and Shift+Tab go through the page's
// link, its buttons and the screen in order (the program, which never uses Tab, sees none
// of them), and onward into the key bar once "Keys" is pressed with Enter; wherever the
// focus is, it shows; Enter on the bar's Space is the program's Space.
// Usage: node keyboard_focus.mjs SITE_DIR SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'keyboard_focus.scratch');

const kControls = ['link all programs', 'button Full screen', 'button Keys', 'the screen'];
const kBars = {
  kavel: ['Space', 'Enter', 'Backspace', 'Y', 'N', 'Keyboard'],
  morav: ['Space', 'Enter', 'Backspace', '+', '-', 'PgUp', 'PgDn', 'Esc', 'Keyboard'],
};

// What has the focus, in words, and whether a ring or frame shows it (the screen's focus,
// the device keyboard's unseen textarea, shows as the screen's frame).
const focused = (page) => page.evaluate(`(() => {
  const element = document.activeElement;
  const name = element.id === 'typing' ? 'the screen'
             : element === document.body ? 'nothing' : element.localName === 'a' ? 'link ' + element.textContent
             : element.localName + ' ' + element.textContent;
  const shown = getComputedStyle(element.id === 'typing' ? document.getElementById('stage') : element);
  return { name, visible: shown.outlineStyle !== 'none' && parseFloat(shown.outlineWidth) > 0 };
})()`);

async function tabbed(page, key, expected, where) {
  for (const name of expected) {
    await page.key(key);
    const now = await focused(page);
    assert.equal(now.name, name, `${where}: ${key}`);
    assert.ok(now.visible, `${where}: the focus on ${name} does not show`);
  }
}

async function aKeyboardAloneGoesRound(browser, url, program) {
  const page = await browser.open(url(`${program}.html`), { width: 1280, height: 1024 });
  await page.waitStill();
  const frames = (await page.state()).frames;
  await tabbed(page, 'Tab', kControls, program);
  await tabbed(page, 'Shift+Tab', [...kControls].reverse().slice(1), program);
  assert.equal((await page.state()).frames, frames, `${program}: the program took Tab`);
  await tabbed(page, 'Tab', kControls.slice(1, 3), program);
  await page.key('Enter');
  assert.ok(await page.evaluate("getComputedStyle(document.getElementById('key-bar')).display !== 'none'"),
    `${program}: Enter on Keys showed no bar`);
  await page.waitStill();  // the screen drawn again, smaller above the bar
  const framesWithBar = (await page.state()).frames;
  await tabbed(page, 'Tab', ['the screen', ...kBars[program].map((name) => `button ${name}`)], program);
  assert.equal((await page.state()).frames, framesWithBar, `${program}: the program took Tab`);
  await tabbed(page, 'Shift+Tab', [...kBars[program]].reverse().slice(1).map((name) => `button ${name}`), program);
  await page.keySettled('Enter');  // the bar's Space: past the title
  assert.equal((await focused(page)).name, 'button Space', `${program}: the bar's Space let the focus go`);
  await page.close();
}

main(async () => {
  if (!site) throw new Error('usage: keyboard_focus.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    for (const program of Object.keys(kBars)) await aKeyboardAloneGoesRound(browser, url, program);
  }, { requires: ['kavel.html', 'morav.html'], profileParent: scratch });
});
