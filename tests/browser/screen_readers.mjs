// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader finds in the pages, read from the browser's accessibility tree
// (Accessibility.getFullAXTree): kavel's screen, an image named for the program, and its 25
// rows as text beside it, the same rows kavel::run shows on the scripted platform for the
// same keys (kavel_expected_page) at the title, among the prompts and at the first chart
// page; the new lines told in a polite live region, never more than twenty at once, the
// rows' changes gathered; morav's month as a table whose levels this test works out for
// itself from the birthday; quorvel's output a log and its answer named by its question.
// Usage: node screen_readers.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { main, withSite } from './browser.mjs';
import { kFirstPageAnswers as kAnswers, typedKeys } from './kavel_first_page_expected.mjs';

const [site, expectedTool, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'screen_readers.scratch');

const kMostLinesTold = 20;

// ---- the accessibility tree ----

async function fullTree(page) {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  return { nodes, byId: new Map(nodes.map((node) => [node.nodeId, node])) };
}

const nameOf = (node) => node.name?.value ?? '';
const roleOf = (node) => node.role?.value ?? '';

// The texts under a node, in the tree's order.
function textsUnder(tree, node) {
  if (roleOf(node) === 'StaticText') return [nameOf(node)];
  return (node.childIds || []).flatMap((id) => textsUnder(tree, tree.byId.get(id)));
}

// The DOM backend ids of an element's children, found by a selector.
async function childBackendIds(page, selector) {
  const { result } = await page.send('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(selector)})` });
  if (!result.objectId) return null;
  const { node } = await page.send('DOM.describeNode', { objectId: result.objectId, depth: 1 });
  return node.children.map((child) => child.backendNodeId);
}

// The screen's rows as the tree holds them, each the text of its row element.
async function screenRows(page) {
  const ids = await childBackendIds(page, '#screen-text .screen-rows');
  if (!ids) return null;
  const tree = await fullTree(page);
  return ids.map((id) => {
    const node = tree.nodes.find((candidate) => candidate.backendDOMNodeId === id);
    return node ? textsUnder(tree, node).join('') : '(not in the tree)';
  });
}

async function rowsAre(page, expected, what) {
  let seen = null;
  await page.until(async () => {
    seen = await screenRows(page);
    return seen && JSON.stringify(seen) === JSON.stringify(expected);
  }, { what, describe: async () => `rows seen:\n${(seen || []).join('\n')}\nwanted:\n${expected.join('\n')}` });
}

function expectedRows(keys, name) {
  const file = path.join(scratch, `${name}.txt`);
  execFileSync(expectedTool, [file, ...keys], { stdio: 'inherit' });
  return fs.readFileSync(file, 'utf8').split('\n').slice(0, 25);
}

// The backend id of the element a selector finds.
async function backendId(page, selector) {
  const { result } = await page.send('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(selector)})` });
  if (!result.objectId) return null;
  return (await page.send('DOM.describeNode', { objectId: result.objectId })).node.backendNodeId;
}

// What the screen's live region told last, line by line, as the tree holds it.
async function toldLines(page) {
  const id = await backendId(page, '#screen-text .screen-news');
  const tree = await fullTree(page);
  const region = tree.nodes.find((node) => node.backendDOMNodeId === id);
  assert.ok(region, 'no live region of the screen in the tree');
  const live = (region.properties || []).find((property) => property.name === 'live');
  assert.equal(live?.value.value, 'polite');
  return textsUnder(tree, region).join('\n').split('\n').filter((line) => line !== '');
}

// ---- kavel ----

async function kavelReadsRowByRow(browser, url) {
  const page = await browser.open(url('kavel.html'), { width: 1280, height: 1024 });
  await page.waitStill();
  const tree = await fullTree(page);
  const image = tree.nodes.find((node) => roleOf(node) === 'image');
  assert.ok(image, 'the canvas is no image in the tree');
  assert.match(nameOf(image), /^kavel's screen; its text follows/);

  await rowsAre(page, expectedRows([], 'kavel-title'), "kavel's title as text");
  const prompts = [' ', ...typedKeys(kAnswers.slice(0, 3))];
  await page.keySettled(' ');
  for (const answer of kAnswers.slice(0, 3)) {
    await page.type(answer);
    await page.keySettled('Enter');
  }
  await rowsAre(page, expectedRows(prompts, 'kavel-prompts'), "kavel's prompts as text");

  for (const answer of kAnswers.slice(3)) {
    await page.type(answer);
    await page.keySettled('Enter');
  }
  await page.key('1');
  const chart = [' ', ...typedKeys(kAnswers), '1'];
  const rows = expectedRows(chart, 'kavel-first-chart-page');
  await rowsAre(page, rows, "kavel's first chart page as text");
  // The whole page came at once, and is told as it stands.
  const shown = rows.map((row) => row.trim()).filter((row) => row !== '');
  assert.deepEqual(await toldLines(page), shown);
  await page.close();
}

// ---- morav ----

// Days from one date to another on the proleptic Gregorian calendar, which agrees with
// morav's own (every fourth year a leap year) between 1901 and 2099.
const daysBetween = (from, to) => Math.round((Date.UTC(...to) - Date.UTC(...from)) / 86400000);

function levelText(daysLived, period) {
  const level = Math.round(100 * Math.sin(2 * Math.PI * daysLived / period)) || 0;
  return `${level > 0 ? '+' : ''}${level}%`;
}

function monthTable(birthday, year, month) {
  const days = new Date(Date.UTC(year, month, 0)).getUTCDate();
  const first = daysBetween(birthday, [year, month - 1, 1]);
  const rows = [];
  for (let day = 1; day <= days; ++day) {
    const lived = first + day - 1;
    rows.push([String(day), ...[23, 28, 33].map((period) => levelText(lived, period))]);
  }
  return rows;
}

async function tableOfTheTree(page) {
  const tree = await fullTree(page);
  const table = tree.nodes.find((node) => roleOf(node) === 'table' && !node.ignored);
  if (!table) return null;
  const rows = [];
  const walk = (node) => {
    if (roleOf(node) === 'row') {
      rows.push((node.childIds || []).map((id) => tree.byId.get(id))
        .filter((cell) => ['cell', 'columnheader', 'rowheader'].includes(roleOf(cell)))
        .map((cell) => textsUnder(tree, cell).join('')));
      return;
    }
    for (const id of node.childIds || []) walk(tree.byId.get(id));
  };
  walk(table);
  return { caption: nameOf(table), head: rows[0], rows: rows.slice(1) };
}

async function tableIs(page, caption, rows) {
  let seen = null;
  await page.until(async () => {
    seen = await tableOfTheTree(page);
    return seen && seen.caption === caption && JSON.stringify(seen.rows) === JSON.stringify(rows);
  }, { what: `the table of ${caption}`, describe: async () => JSON.stringify(seen) });
  assert.deepEqual(seen.head, ['Day', 'Physical', 'Emotions', 'Intellect']);
}

// What the screen's text holds as each frame from now on begins: the table's caption, and
// whether a row reads April's title.
const kWatchTextAtFrames = `(() => {
  const record = window.biorhythm;
  let frames = record.frames;
  record.textAtFrames = [];
  Object.defineProperty(record, 'frames', { enumerable: true, configurable: true, get: () => frames,
    set: (value) => {
      frames = value;
      requestAnimationFrame(() => record.textAtFrames.push({
        caption: document.querySelector('#screen-text caption')?.textContent ?? null,
        titleShown: [...document.querySelectorAll('#screen-text .screen-rows > div')]
          .some((row) => row.textContent.trim() === 'Biorythm for April 1988'),
      }));
    } });
})()`;

async function moravsMonthIsATable(browser, url) {
  // Hand-worked for one day: from 12 May 1960 to 1 March 1988 are 10155 days (27 years of
  // 365 days and 6 leap days to 12 May 1987, then 294 days); on 7 March, 10161 days:
  // 10161 = 441 x 23 + 18 gives 100 sin(2 pi 18/23) = -97.9; 362 x 28 + 25: -62.3;
  // 307 x 33 + 30: -54.1.
  assert.equal(daysBetween([1960, 4, 12], [1988, 2, 1]), 10155);
  assert.deepEqual(monthTable([1960, 4, 12], 1988, 3)[6], ['7', '-98%', '-62%', '-54%']);

  const page = await browser.open(url('morav.html'), { width: 1280, height: 1024 });
  await page.waitStill();
  assert.equal(await tableOfTheTree(page), null, 'a table before any month');
  await page.key(' ');
  await page.waitIdle();
  await page.type('5/12/1960-3/1/1988');
  await page.key('Enter');
  await tableIs(page, 'Biorythm for March 1988', monthTable([1960, 4, 12], 1988, 3));
  await page.waitIdle();
  await page.evaluate(kWatchTextAtFrames);
  await page.key('+');
  await tableIs(page, 'Biorythm for April 1988', monthTable([1960, 4, 12], 1988, 4));
  // The new month's text follows its picture: the frame that first shows it was drawn with
  // the region as it was, so that its layout held nothing back.
  const first = await page.evaluate('window.biorhythm.textAtFrames[0]');
  assert.deepEqual(first, { caption: 'Biorythm for March 1988', titleShown: false });
  await page.key('PageUp');
  await tableIs(page, 'Biorythm for April 1989', monthTable([1960, 4, 12], 1989, 4));
  // The graphics page's text is read as the text screen's is.
  let rows = [];
  await page.until(async () => {
    rows = await screenRows(page);
    return rows.some((row) => row.trim() === 'Biorythm for April 1989');
  }, { what: "the chart's title among the rows", describe: async () => rows.join('\n') });
  assert.ok(rows.some((row) => row.trim() === 'Excellent'), rows.join('\n'));
  // A longer month after a shorter one: the table grows to its days.
  await page.key('-');
  await tableIs(page, 'Biorythm for March 1989', monthTable([1960, 4, 12], 1989, 3));
  await page.key('Escape');
  await page.until(async () => (await tableOfTheTree(page)) === null, { what: 'the table gone with the chart' });
  await page.close();
}

// ---- the screen's text alone ----

// The page's side of the screen's text, from the canvas library itself, on a page with a
// canvas and no program: rows are sent as the presenter sends them.
async function openScreenText(browser, url) {
  const library = fs.readFileSync(new URL('../../console/platform/browser/canvas_library.js', import.meta.url), 'utf8');
  const page = await browser.open(url('index.html'), { width: 1024, height: 768 });
  await page.evaluate(`(() => {
    const canvas = document.createElement('canvas');
    canvas.id = 'screen';
    document.querySelector('main').appendChild(canvas);
    window.LibraryManager = { library: {} };
    window.mergeInto = (target, source) => { window.canvasLibrary = source; };
  })()`);
  await page.evaluate(library);
  await page.evaluate('var BiorhythmScreenText = canvasLibrary.$BiorhythmScreenText; true');
  return page;
}

async function aWholeScreenOfNewLinesIsToldTwentyAtATime(browser, url) {
  const page = await openScreenText(browser, url);
  await page.evaluate('for (let row = 0; row < 25; ++row) BiorhythmScreenText.row(row, `line ${row + 1}`)');
  const lines = Array.from({ length: 25 }, (_, row) => `line ${row + 1}`);
  await rowsAre(page, lines, 'the 25 rows sent');
  assert.deepEqual(await toldLines(page), [...lines.slice(0, kMostLinesTold), 'and 5 lines more on the screen']);
  // A row written on from its end tells only what it gained.
  await page.evaluate("BiorhythmScreenText.row(24, 'line 25, and more')");
  await rowsAre(page, [...lines.slice(0, 24), 'line 25, and more'], 'the last row written on');
  assert.deepEqual(await toldLines(page), [', and more']);
  // The echo of a key typed is the reader's to say, as it says every key.
  await page.key('7');
  await page.evaluate("BiorhythmScreenText.row(0, 'line 1 7')");
  await rowsAre(page, ['line 1 7', ...lines.slice(1, 24), 'line 25, and more'], 'the first row with its echo');
  assert.deepEqual(await toldLines(page), [', and more']);
  await page.evaluate("BiorhythmScreenText.row(1, 'line 2 ok')");
  await rowsAre(page, ['line 1 7', 'line 2 ok', ...lines.slice(2, 24), 'line 25, and more'], 'the second row written on');
  assert.deepEqual(await toldLines(page), ['ok']);
  await page.close();
}

// Rows changed every few milliseconds reach the page gathered, at most one update every
// tenth of a second, and end as the last change left them.
async function changesAreGatheredTenTimesASecondAtMost(browser, url) {
  const page = await openScreenText(browser, url);
  const { updates, spanMs } = await page.evaluate(`new Promise((resolve) => {
    BiorhythmScreenText.row(0, 'start');
    let updates = 0;
    new MutationObserver(() => { ++updates; }).observe(document.querySelector('#screen-text .screen-rows'),
      { subtree: true, childList: true, characterData: true });
    const start = performance.now();
    let count = 0;
    const timer = setInterval(() => {
      BiorhythmScreenText.row(1, 'count ' + ++count);
      if (count === 200) {
        clearInterval(timer);
        setTimeout(() => resolve({ updates, spanMs: performance.now() - start }), 250);
      }
    }, 2);
  })`);
  assert.ok(updates <= Math.ceil(spanMs / 100) + 1, `${updates} updates in ${Math.round(spanMs)} ms`);
  assert.equal((await screenRows(page))[1], 'count 200');
  await page.close();
}

// ---- quorvel ----

async function quorvelIsALogAndAnAnsweredQuestion(browser, url) {
  const page = await browser.open(url('quorvel.html'), { width: 1024, height: 768 });
  const answerField = async () => (await fullTree(page)).nodes.find((node) => roleOf(node) === 'textbox');
  await page.until(async () => nameOf(await answerField() || {}) === 'Enter the name for the chart:',
    { what: 'the answer named for the first question', describe: async () => JSON.stringify(await answerField()) });
  // The log only gains: text it told is never rewritten, or a reader would tell it again.
  await page.evaluate(`window.rewritten = 0;
    new MutationObserver((changes) => { window.rewritten += changes.filter((c) => c.type === 'characterData').length; })
      .observe(document.getElementById('output'), { subtree: true, characterData: true, childList: true }); true`);
  await page.type('Anna');
  await page.key('Enter');
  await page.until(async () => nameOf(await answerField() || {}).startsWith('Date of birth:'),
    { what: 'the answer named for the second question', describe: async () => JSON.stringify(await answerField()) });
  const tree = await fullTree(page);
  const log = tree.nodes.find((node) => roleOf(node) === 'log');
  assert.ok(log, 'no log in the tree');
  assert.match(textsUnder(tree, log).join(''), /Enter the name for the chart:.*Anna/s);
  assert.equal(await page.evaluate('window.rewritten'), 0, 'text of the log rewritten');
  await page.close();
}

main(async () => {
  if (!site || !expectedTool) throw new Error('usage: screen_readers.mjs SITE_DIR KAVEL_EXPECTED_PAGE SCRATCH_DIR');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  await withSite(site, async ({ browser, url }) => {
    await kavelReadsRowByRow(browser, url);
    await moravsMonthIsATable(browser, url);
    await quorvelIsALogAndAnAnsweredQuestion(browser, url);
    await aWholeScreenOfNewLinesIsToldTwentyAtATime(browser, url);
    await changesAreGatheredTenTimesASecondAtMost(browser, url);
  }, { requires: ['kavel.html', 'kavel.js', 'morav.html', 'morav.js', 'quorvel.html'], profileParent: scratch });
});
