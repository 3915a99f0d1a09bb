// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's chart on the browser's printer: the dialogue typed (from 1 March 1990 for a birthday
// of 5 March 1960, all cycles, "2" and Enter for the printer), and the chart the page then
// offers compared with the one kavel prints on the scripted platform for the same keys
// (kavel_expected_chart): a short chart shown whole in the print view and downloaded; a long
// one reaching the page in pieces, downloaded whole, its view showing the beginning and
// saying so; and one the browser has no room for, which the view and the status say is lost.
// Usage: node kavel_printed_chart.mjs SITE_DIR KAVEL_EXPECTED_CHART SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { main, withSite } from './browser.mjs';
import { chartAnswers, typedKeys } from './kavel_first_page_expected.mjs';

const [site, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'kavel_printed_chart.scratch');
// The view shows a long chart's first lines up to this many characters (offer.js).
const kViewLimit = 2 * 1024 * 1024;
// The printed bytes the page takes as one piece (browser_printer.h).
const kPieceBytes = 1024 * 1024;

function expectedChart(days) {
  const file = path.join(scratch, `expected-${days}.txt`);
  const keys = [' ', ...typedKeys(chartAnswers(days)), '2', 'Enter', 'n'];
  execFileSync(expectedTool, [file, ...keys], { stdio: 'inherit' });
  return fs.readFileSync(file);
}

const view = (page) => page.evaluate(`(() => {
  const view = document.getElementById('print-view');
  const note = document.getElementById('print-note');
  return { shown: !!view && !view.hidden, note: note && !note.hidden ? note.textContent : null,
    printed: window.biorhythmOffer.printed, chart: window.biorhythmOffer.chart,
    status: document.getElementById('status').textContent };
})()`);

// A chart of `days` sent to the printer, its downloads caught in SCRATCH/NAME;
// `beforePrinting` runs in the page just before.
async function printChart(browser, url, name, days, { beforePrinting } = {}) {
  const page = await browser.open(url('kavel.html'), { width: 1024, height: 768 });
  await page.catchDownloads(path.join(scratch, name));
  // Each screen opens in timed steps; a key typed before its wait would be lost.
  await page.waitStill();
  await page.keySettled(' ');
  for (const answer of chartAnswers(days)) {
    await page.type(answer);
    await page.keySettled('Enter');
  }
  await page.waitStill();
  await page.key('2');
  await page.waitStill();
  if (beforePrinting) await page.evaluate(beforePrinting);
  return page;
}

async function aShortChartIsShownWholeAndDownloaded(browser, url) {
  const expected = expectedChart(30);
  const page = await printChart(browser, url, 'short', 30);
  const download = page.downloaded();
  await page.key('Enter');
  const { file, name } = await download;
  assert.equal(name, 'kavel-chart.txt');
  assert.ok(fs.readFileSync(file).equals(expected), 'the downloaded short chart differs from kavel\'s');
  const shown = await page.until(async () => { const v = await view(page); return v.shown && v; },
    { what: 'the print view' });
  assert.equal(shown.printed, expected.toString('utf8'));
  assert.equal(shown.note, null, 'a short chart needs no note');
  await page.close();
}

async function aLongChartComesInPiecesAndIsDownloadedWhole(browser, url) {
  const days = 100000;
  const expected = expectedChart(days);
  const page = await printChart(browser, url, 'long', days);
  const download = page.downloaded();
  await page.key('Enter');
  const { file } = await download;
  assert.ok(fs.readFileSync(file).equals(expected), `the downloaded chart of ${days} days differs from kavel's`);
  const shown = await page.until(async () => { const v = await view(page); return v.shown && v; },
    { what: 'the print view' });
  const text = expected.toString('utf8');
  const lines = text.split('\n').length - 1;
  assert.ok(shown.chart.parts > 1, `the chart came in ${shown.chart.parts} piece(s)`);
  assert.equal(shown.chart.lines, lines);
  // The view: the first lines, as many as fit, each whole.
  assert.ok(shown.printed.length <= kViewLimit && shown.printed.length > kViewLimit - 100);
  assert.ok(shown.printed.endsWith('\n'), `the view ends inside a line: ${JSON.stringify(shown.printed.slice(-30))}`);
  assert.equal(shown.printed, text.slice(0, shown.printed.length), 'the view is not the chart\'s beginning');
  const shownLines = shown.printed.split('\n').length - 1;
  assert.equal(shown.note, `This chart is too long to show here whole: its first ${shownLines.toLocaleString('en')} ` +
    `of ${lines.toLocaleString('en')} lines are shown and print. The whole chart is in the file ` +
    'kavel-chart.txt, offered as a download.');
  await page.close();
}

// The browser refuses the chart's third piece, as it does when it has no memory left for it.
const kNoRoomAfterTwoPieces = `(() => {
  const PageBlob = window.Blob;
  let made = 0;
  window.Blob = class extends PageBlob {
    constructor(parts, options) {
      if (++made > 2) throw new RangeError('Array buffer allocation failed');
      super(parts, options);
    }
  };
})()`;

async function aChartWithoutRoomIsSaidToBeLost(browser, url) {
  const days = 100000;
  // The printed bytes are plain ASCII: two pieces are the expected chart's first 2 MiB.
  const twoPieces = expectedChart(days).subarray(0, 2 * kPieceBytes).toString('latin1');
  const page = await printChart(browser, url, 'no-room', days, { beforePrinting: kNoRoomAfterTwoPieces });
  await page.key('Enter');
  const shown = await page.until(async () => { const v = await view(page); return v.shown && v; },
    { what: 'the print view' });
  assert.equal(shown.note, 'The printed chart could not be kept: the browser ran out of memory for it ' +
    `after ${(twoPieces.split('\n').length - 1).toLocaleString('en')} lines, and nothing was downloaded.`);
  assert.equal(shown.printed, '');
  assert.equal(shown.status, 'printing failed: out of memory');
  assert.deepEqual(fs.readdirSync(path.join(scratch, 'no-room')), []);
  await page.close();
}

main(async () => {
  if (!site || !expectedTool) throw new Error('usage: kavel_printed_chart.mjs SITE_DIR KAVEL_EXPECTED_CHART SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    await aShortChartIsShownWholeAndDownloaded(browser, url);
    await aLongChartComesInPiecesAndIsDownloadedWhole(browser, url);
    await aChartWithoutRoomIsSaidToBeLost(browser, url);
  }, { requires: ['kavel.html', 'kavel.js', 'kavel.wasm'], profileParent: scratch });
});
