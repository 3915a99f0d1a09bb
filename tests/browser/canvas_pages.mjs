// SPDX-License-Identifier: GPL-2.0-or-later
// The page around kavel's and morav's canvas: the bar above it keeps its height whatever its
// status says, so that the picture stays where it is from the first page to the end line
// and after the restart, on a desktop and on a phone's narrow width; the end line shows
// whole. The browser's own shortcuts stay the browser's: the page neither prevents them nor
// hands them to the program, which takes every other key. Screenshots of the ended pages
// are kept in SCRATCH_DIR.
// Usage: node canvas_pages.mjs SITE_DIR SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { keyOf, kModifierBits, main, withSite } from './browser.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'canvas_pages.scratch');

const kPrograms = ['kavel', 'morav'];
const kSizes = [{ width: 1280, height: 1024 }, { width: 390, height: 844 }];

const canvasBox = (page) => page.evaluate(
  "JSON.parse(JSON.stringify(document.getElementById('screen').getBoundingClientRect()))");
const status = (page) => page.evaluate("document.getElementById('status').textContent");

async function thePictureStaysPut(browser, url, program, size) {
  const page = await browser.open(url(`${program}.html`), size);
  const where = `${program} at ${size.width}x${size.height}`;
  await page.waitIdle();
  const first = await canvasBox(page);
  await page.key('Ctrl+c');
  await page.until(async () => (await page.state()).ended, { what: `${where}: the end line after Ctrl+C` });
  assert.match(await status(page), /^ended/, where);
  assert.ok(await page.evaluate("(s => s.scrollWidth <= s.clientWidth)(document.getElementById('status'))"),
    `${where}: the end line is cut off`);
  await page.screenshot(path.join(scratch, `${program}-${size.width}-ended.png`));
  assert.deepEqual(await canvasBox(page), first, `${where}: the canvas moved as the status showed the end line`);
  await page.key(' ');
  await page.until(async () => !(await page.state()).ended, { what: `${where}: the restart` });
  assert.equal(await status(page), '', where);
  assert.deepEqual(await canvasBox(page), first, `${where}: the canvas moved as the status was cleared`);
  await page.close();
}

// Who a key is for: the browser (not prevented, never the program's), the program
// (prevented, and taken), or the page itself (prevented, not taken).
const kBrowser = { prevented: false, taken: false };
const kProgram = { prevented: true, taken: true };
const kPage = { prevented: true, taken: false };
const kKeys = [
  ['F5', kBrowser], ['Ctrl+F5', kBrowser], ['Ctrl+r', kBrowser], ['Ctrl+Shift+R', kBrowser],
  ['Ctrl+l', kBrowser], ['Ctrl+f', kBrowser], ['Ctrl+g', kBrowser], ['F3', kBrowser],
  ['Ctrl+p', kBrowser], ['Ctrl+s', kBrowser], ['Ctrl++', kBrowser], ['Ctrl+=', kBrowser],
  ['Ctrl+-', kBrowser], ['Ctrl+0', kBrowser], ['Alt+ArrowLeft', kBrowser],
  ['Alt+ArrowRight', kBrowser], ['Ctrl+Shift+I', kBrowser], ['Ctrl+Shift+J', kBrowser],
  ['F12', kBrowser], ['F11', kBrowser], ['Meta+a', kBrowser],
  ['Tab', kBrowser], ['Shift+Tab', kBrowser],  // the page's focus moves on
  ['Alt+Enter', kPage],
  ['a', kProgram], ['Enter', kProgram], ['F1', kProgram], ['Escape', kProgram],
  ['Ctrl+ArrowLeft', kProgram], ['Ctrl+End', kProgram], ['Alt+a', kProgram], ['Ctrl+Alt+q', kProgram],
  ['Ctrl+c', kProgram],
];

// The key dispatched in the page as a keydown while the program waits: whether the page
// prevented it, and whether the program took it (the page's record stops being idle at once).
async function dispatched(page, name) {
  const k = keyOf(name);
  const init = { key: k.key, code: k.code, location: k.location || 0, bubbles: true, cancelable: true,
    ctrlKey: !!(k.modifiers & kModifierBits.Ctrl), altKey: !!(k.modifiers & kModifierBits.Alt),
    shiftKey: !!(k.modifiers & kModifierBits.Shift), metaKey: !!(k.modifiers & kModifierBits.Meta) };
  await page.waitIdle();
  return page.evaluate(`(() => {
    const event = new KeyboardEvent('keydown', ${JSON.stringify(init)});
    document.body.dispatchEvent(event);
    return { prevented: event.defaultPrevented, taken: !window.biorhythm.idle };
  })()`);
}

async function theBrowsersShortcutsStayTheBrowsers(browser, url, program) {
  const page = await browser.open(url(`${program}.html`), { width: 1024, height: 768 });
  for (const [name, expected] of kKeys) {
    assert.deepEqual(await dispatched(page, name), expected, `${program}: the key ${name}`);
  }
  await page.close();
}

main(async () => {
  if (!site) throw new Error('usage: canvas_pages.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    for (const program of kPrograms) {
      for (const size of kSizes) await thePictureStaysPut(browser, url, program, size);
      await theBrowsersShortcutsStayTheBrowsers(browser, url, program);
    }
  }, { requires: ['kavel.html', 'kavel.js', 'morav.html', 'morav.js'], profileParent: scratch });
});
