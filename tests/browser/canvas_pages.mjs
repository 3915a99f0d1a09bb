// The page around kavel's and morav's canvas: the bar above it keeps its height whatever its
// status says, so that the picture stays where it is from the first page to the end line
// and after the restart, on a desktop and on a phone's narrow width; the end line shows
// whole. Screenshots of the ended pages are kept in SCRATCH_DIR.
// Usage: node canvas_pages.mjs SITE_DIR SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';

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

main(async () => {
  if (!site) throw new Error('usage: canvas_pages.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    for (const program of kPrograms) {
      for (const size of kSizes) await thePictureStaysPut(browser, url, program, size);
    }
  }, { requires: ['kavel.html', 'kavel.js', 'morav.html', 'morav.js'], profileParent: scratch });
});
