// SPDX-License-Identifier: GPL-2.0-or-later
// The keys for touch on kavel's and morav's pages: the bar of the program's keys, named as
// on a PC keyboard and large enough for a finger, shown by itself on a phone in both ways of
// holding it (the screen as wide as the page upright, as high as the page on its side,
// nothing past the page's edge), on a narrow page, and by the "Keys" button on a desktop;
// a key of the bar reaching the page as the keyboard's own key does; the phone keyboard's
// text reaching it as keys, at once and in order, whichever way the keyboard types.
// Usage: node key_bar.mjs SITE_DIR SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';
import { kLandscape, kPortrait, Phone } from './phone.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'key_bar.scratch');

// Each bar's keys, and the keyboard's key each one is.
const kBars = {
  morav: [['Space', ' '], ['Enter', 'Enter'], ['Backspace', 'Backspace'], ['+', '+'], ['-', '-'],
    ['PgUp', 'PageUp'], ['PgDn', 'PageDown'], ['Esc', 'Escape']],
  kavel: [['Space', ' '], ['Enter', 'Enter'], ['Backspace', 'Backspace'], ['Y', 'y'], ['N', 'n']],
};
const kMinimumTarget = 44;  // CSS pixels a finger needs (WCAG 2.5.5)

const layout = (page) => page.evaluate(`(() => {
  const box = (element) => JSON.parse(JSON.stringify(element.getBoundingClientRect()));
  const bar = document.getElementById('key-bar');
  const canvas = document.getElementById('screen');
  const keys = document.getElementById('keys-shown');
  return {
    width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
    bar: bar && getComputedStyle(bar).display !== 'none' ? box(bar) : null,
    buttons: [...document.querySelectorAll('#key-bar button')].map((b) => ({ name: b.textContent, ...box(b) })),
    keysButton: !!keys && getComputedStyle(keys).display !== 'none',
    canvas: box(canvas), canvasPixels: { width: canvas.width, height: canvas.height },
    picture: window.biorhythm.pictureRect,
  };
})()`);

async function theBarFitsThePhone(browser, url, program, size) {
  const where = `${program} at ${size.width}x${size.height}`;
  const phone = await Phone.open(browser, url(`${program}.html`), size);
  await phone.page.waitIdle();
  const seen = await layout(phone.page);
  assert.ok(seen.bar, `${where}: no key bar`);
  assert.ok(!seen.keysButton, `${where}: the Keys button shows beside a bar shown by itself`);
  assert.deepEqual(seen.buttons.map((b) => b.name), [...kBars[program].map(([name]) => name), 'Keyboard'], where);
  for (const b of seen.buttons) {
    assert.ok(b.width >= kMinimumTarget && b.height >= kMinimumTarget,
      `${where}: the key ${b.name} is ${b.width}x${b.height}`);
    assert.ok(b.left >= 0 && b.right <= seen.width && b.bottom <= seen.height, `${where}: the key ${b.name} is off the page`);
  }
  assert.ok(seen.scrollWidth <= seen.width, `${where}: the page scrolls sideways (${seen.scrollWidth} wide)`);
  if (size.height > size.width) {
    assert.deepEqual([seen.canvas.left, seen.canvas.width], [0, size.width], `${where}: the screen is not as wide as the page`);
    assert.equal(seen.picture.width, seen.canvasPixels.width, `${where}: the picture is not as wide as the screen`);
    assert.ok(seen.bar.top >= seen.canvas.bottom, `${where}: the bar is not under the screen`);
  } else {
    assert.deepEqual([seen.canvas.top, seen.canvas.height], [0, size.height], `${where}: the screen is not as high as the page`);
    assert.equal(seen.picture.height, seen.canvasPixels.height, `${where}: the picture is not as high as the screen`);
  }
  await phone.page.close();
}

async function theKeysButtonShowsTheBar(browser, url, program) {
  const where = `${program} on a desktop`;
  const page = await browser.open(url(`${program}.html`), { width: 1280, height: 1024 });
  await page.waitIdle();
  assert.equal((await layout(page)).bar, null, `${where}: a key bar shows before it is asked for`);
  for (const shown of [true, false]) {
    await page.evaluate("document.getElementById('keys-shown').click()");
    assert.equal(!!(await layout(page)).bar, shown, `${where}: the Keys button did not ${shown ? 'show' : 'hide'} the bar`);
  }
  await page.send('Emulation.setDeviceMetricsOverride', { width: 700, height: 900, deviceScaleFactor: 1, mobile: false });
  assert.ok((await layout(page)).bar, `${where}: no key bar on a page 700 pixels wide`);
  await page.close();
}

// The keydowns the page's window sees from here on, as the program's listener reads them.
const recordKeys = (page) => page.evaluate(`(() => {
  window.keysSeen = [];
  window.addEventListener('keydown', (e) => window.keysSeen.push(
    { key: e.key, code: e.code, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey, meta: e.metaKey }));
})()`);
const keysSeen = (page) => page.evaluate('window.keysSeen.splice(0)');
const plain = (key, code = '') => ({ key, code, shift: false, ctrl: false, alt: false, meta: false });
const kBackspace = plain('Backspace', 'Backspace');

async function aBarKeyIsTheKeyboardsKey(browser, url, program) {
  const phone = await Phone.open(browser, url(`${program}.html`));
  await phone.page.waitIdle();
  await recordKeys(phone.page);
  for (const [name, key] of kBars[program]) {
    await phone.tap(name);
    const tapped = await keysSeen(phone.page);
    await phone.page.key(key);
    assert.deepEqual(tapped, await keysSeen(phone.page), `${program}: the bar's ${name}`);
  }
  await phone.page.close();
}

// The phone's keyboard, each of its ways, and the keys the page sees at once after each step.
const kTyping = [
  ['plain text input', (phone) => phone.insertText('a1/'), [plain('a'), plain('1'), plain('/')]],
  ["Android's keys of code 229", (phone) => phone.android('Yn'), [plain('Y'), plain('n')]],
  ['a word being composed', (phone) => phone.page.send('Input.imeSetComposition',
    { text: 'ab', selectionStart: 2, selectionEnd: 2 }), [plain('a'), plain('b')]],
  ['the word composed further', (phone) => phone.page.send('Input.imeSetComposition',
    { text: 'abc', selectionStart: 3, selectionEnd: 3 }), [plain('c')]],
  ['a letter of the word taken back', (phone) => phone.page.send('Input.imeSetComposition',
    { text: 'ab', selectionStart: 2, selectionEnd: 2 }), [kBackspace]],
  ['the word committed otherwise', (phone) => phone.insertText('axe'), [kBackspace, plain('x'), plain('e')]],
  ['Enter as a line break', (phone) => phone.android('\n'), [plain('Enter', 'Enter')]],
  ['Backspace where nothing is left to edit', (phone) => phone.page.key('Backspace'), [kBackspace]],
];

async function thePhonesKeyboardTypesKeys(browser, url, program) {
  const phone = await Phone.open(browser, url(`${program}.html`));
  await phone.page.waitIdle();
  await phone.tap('Keyboard');
  await phone.keyboardOpened();
  await recordKeys(phone.page);
  for (const [way, type, keys] of kTyping) {
    await type(phone);
    assert.deepEqual(await keysSeen(phone.page), keys, `${program}: ${way}`);
  }
  await phone.page.close();
}

main(async () => {
  if (!site) throw new Error('usage: key_bar.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    for (const program of Object.keys(kBars)) {
      for (const size of [kPortrait, kLandscape]) await theBarFitsThePhone(browser, url, program, size);
      await theKeysButtonShowsTheBar(browser, url, program);
      await aBarKeyIsTheKeyboardsKey(browser, url, program);
      await thePhonesKeyboardTypesKeys(browser, url, program);
    }
  }, { requires: ['kavel.html', 'morav.html'], profileParent: scratch });
});
