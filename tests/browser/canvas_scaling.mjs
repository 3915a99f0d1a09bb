// SPDX-License-Identifier: GPL-2.0-or-later
// How the programs' pages leave the scaling to the browser: the canvas holds the 640x350
// picture at the largest whole multiple that fits its 4:3 rect (the rect's own pixels when
// the address asks for nearest), the canvas's box is that rect, centred in the stage, whose
// background shows the bars; a key that changes a text row puts just that row, at the
// picture's width; and placing the canvas shifts no layout.
// Usage: node canvas_scaling.mjs SITE_DIR SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { main, withSite } from './browser.mjs';

const [site, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'canvas_scaling.scratch');

const canvasFacts = (page) => page.evaluate(`(() => {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect(), stage = canvas.parentElement.getBoundingClientRect();
  return { pixels: [canvas.width, canvas.height],
    box: [box.left - stage.left, box.top - stage.top, box.width, box.height].map(Math.round),
    stage: [stage.width, stage.height].map(Math.round),
    bars: getComputedStyle(canvas.parentElement).backgroundColor };
})()`);

// Page, viewport, and what its canvas holds, where its box stands in the stage, the bars'
// colour (kavel's title has red ones). Each side is a whole multiple of its own, the largest
// within the rect, and never less than the picture.
const kBlack = 'rgb(0, 0, 0)';
const kRed = 'rgb(170, 0, 0)';
const kCases = [
  ['morav.html', { width: 1280, height: 1024 }, { pixels: [1280, 700], box: [0, 17, 1280, 960], bars: kBlack }],
  ['morav.html?scale=nearest', { width: 1280, height: 1024 },
    { pixels: [1280, 960], box: [0, 17, 1280, 960], bars: kBlack }],
  ['kavel.html', { width: 1000, height: 700 }, { pixels: [640, 350], box: [98, 0, 804, 603], bars: kRed }],
  ['kavel.html', { width: 2000, height: 1200 }, { pixels: [1280, 1050], box: [220, 0, 1560, 1170], bars: kRed }],
  // On a phone held upright the stage is the screen's 4:3 across the width, the key bar under it.
  ['morav.html', { width: 390, height: 844 }, { pixels: [640, 350], box: [0, 0, 390, 292], bars: kBlack }],
];

async function theCanvasHoldsAWholeMultiple(browser, url) {
  for (const [address, size, expected] of kCases) {
    const page = await browser.open(url(address), size);
    await page.waitIdle();
    const facts = await canvasFacts(page);
    const where = `${address} at ${size.width}x${size.height}: ${JSON.stringify(facts)}`;
    assert.deepEqual(facts.pixels, expected.pixels, `${where}: the canvas's pixels`);
    assert.deepEqual(facts.box, expected.box, `${where}: the canvas's box in the stage`);
    assert.equal(facts.bars, expected.bars, `${where}: the bars`);
    await page.close();
  }
}

async function aTypedCharacterPutsItsRowOnly(browser, url) {
  const page = await browser.open(url('kavel.html'), { width: 1280, height: 1024 });
  await page.waitIdle();
  await page.keySettled(' ');
  await page.evaluate(`(() => {
    window.puts = [];
    const context = CanvasRenderingContext2D.prototype;
    const put = context.putImageData;
    context.putImageData = function(data, x, y) {
      window.puts.push({ width: data.width, rows: data.height });
      return put.apply(this, arguments);
    };
  })()`);
  await page.keySettled('3');
  const puts = await page.evaluate('window.puts');
  assert.ok(puts.length > 0, 'the typed 3 was never put');
  for (const put of puts) {
    assert.deepEqual(put.width, 640, `a put of the typed 3 is not at the picture's width: ${JSON.stringify(puts)}`);
    assert.ok(put.rows <= 14, `a put of the typed 3 is more than its text row: ${JSON.stringify(puts)}`);
  }
  await page.close();
}

// Placing the canvas in its stage moves nothing on the page that a reader would see jump:
// the browser counts no layout shift up to the first picture, on a desktop or a phone.
async function theCanvasShiftsNoLayout(browser, url) {
  for (const size of [{ width: 1280, height: 1024 }, { width: 412, height: 823 }]) {
    const page = await browser.open(url('morav.html'), size);
    await page.waitIdle();
    const shifts = await page.evaluate(`new Promise((resolve) => {
      new PerformanceObserver((list) => resolve(list.getEntries().map((entry) => entry.value)))
        .observe({ type: 'layout-shift', buffered: true });
      setTimeout(() => resolve([]), 500);
    })`);
    assert.deepEqual(shifts, [], `morav at ${size.width}x${size.height}: layout shifts`);
    await page.close();
  }
}

main(async () => {
  if (!site) throw new Error('usage: canvas_scaling.mjs SITE_DIR SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    await theCanvasHoldsAWholeMultiple(browser, url);
    await aTypedCharacterPutsItsRowOnly(browser, url);
    await theCanvasShiftsNoLayout(browser, url);
  }, { requires: ['kavel.html', 'kavel.js', 'morav.html', 'morav.js'], profileParent: scratch });
});
