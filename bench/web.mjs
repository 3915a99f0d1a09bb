// SPDX-License-Identifier: GPL-2.0-or-later
// The site's size and speed in Debian's headless Chromium, each figure beside a reference
// measured in the same run:
//   - each program's .js and .wasm gzipped, beside its Linux binary stripped;
//   - navigation to each program's first frame, beside an empty page with a canvas (and, as
//     a figure without a budget, the first frame of the least program built the same way);
//   - "+" at a finished morav month to its new picture, beside a plain canvas page putting
//     one picture of the same device size;
//   - the tab's CPU while morav waits at a finished month, beside the same tab showing a
//     static canvas;
//   - morav's month chart drawn in the browser, beside the same code run natively;
//   - each page's bytes over the wire (compressed where the server compresses), beside its
//     bytes uncompressed;
//   - Lighthouse's scores of every page, mobile and desktop (bench/web/package.json pins it;
//     tools/setup browser installs it).
// Usage: node bench/web.mjs NATIVE_BUILD_DIR SITE_DIR BENCH_SITE_DIR
// Every line reads
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value> <unit>) <verdict>
// and the exit status is 1 when a figure misses its budget.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { kBrowserProgram, withSite } from '../tests/browser/browser.mjs';
import { serve } from '../web/serve.mjs';

const [build, site, benchSite] = process.argv.slice(2).map((p) => p && path.resolve(p));
const kPrograms = ['kavel', 'morav', 'quorvel'];
const kSizeBudgetKB = 600;
const kFirstFrameBudgetTimes = 2;
const kNavigationRounds = 15;
const kKeyBudgetTimes = 1.5;
const kKeyTrials = 31;
const kWireBudgetTimes = 0.5;
const kPages = ['index.html', 'kavel.html', 'morav.html', 'quorvel.html'];
// Lighthouse's categories and the least score each must have.
const kScoreBudgets = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
const kLighthouse = path.join(path.dirname(fileURLToPath(import.meta.url)), 'web', 'node_modules');
const kIdleSpanMs = 5000;
// What the tab's own task counting tells apart over the span: a static page's tasks vary
// by this much from one span to the next.
const kTaskSlack = 0.1;
// The renderer's threads, counted to the nanosecond: a static page's vary by about this much.
const kRendererSlack = 1;
// A page just shown has work left that is no waiting: the month's text read out to a screen
// reader at its bounded rate, a tab's first moments. The spans start after it.
const kSettleMs = 2000;
const kDrawBudgetTimes = 3;
const kDrawRuns = 3;  // each of them the fastest of its program's own runs

let allMet = true;
function report(figure, value, unit, budget, met, what, reference, referenceUnit = unit) {
  console.log(`${figure}: ${value.toFixed(3)} ${unit} (budget ${budget}; reference ${what}: ` +
    `${reference.toFixed(3)} ${referenceUnit}) ${met ? 'ok' : 'FAIL'}`);
  if (!met) allMet = false;
}
const note = (text) => console.log(`  ${text}`);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function sizes() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'biorhythm-web-bench-'));
  try {
    for (const program of kPrograms) {
      const gzipped = ['js', 'wasm'].reduce((sum, extension) => sum + zlib.gzipSync(
        fs.readFileSync(path.join(site, `${program}.${extension}`)), { level: 9 }).length, 0);
      const stripped = path.join(scratch, program);
      execFileSync('strip', ['-o', stripped, path.join(build, program, program)]);
      const native = fs.statSync(stripped).size;
      report(`${program}, its .js and .wasm gzipped`, gzipped / 1024, 'KB',
        `<= ${kSizeBudgetKB} KB`, gzipped / 1024 <= kSizeBudgetKB,
        'its Linux binary stripped', native / 1024);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// The pages take turns in one tab, so that every round has its reference beside it: the
// machine's speed drifts by more than the budgets' margins within a minute. Each is timed
// loaded after itself, as a visitor's reload is, with no cache; its time is the page's own
// firstFrameAt (performance.now() of its first present: from the navigation's start).
async function firstFrameRounds(browser, urls) {
  const page = await browser.open('about:blank', { width: 1280, height: 1024 });
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  // nor the site's own store of its files, which the first visit fills
  await page.send('Network.setBypassServiceWorker', { bypass: true });
  const firstFrame = async (url) => {
    await page.navigate(url);
    return page.until(() => page.evaluate('window.biorhythm && window.biorhythm.firstFrameAt'),
      { what: 'the first frame' });
  };
  const times = urls.map(() => []);
  try {
    for (let round = 0; round < kNavigationRounds; ++round) {
      for (const [index, url] of urls.entries()) {
        await firstFrame(url);
        times[index].push(await firstFrame(url));
      }
    }
  } finally {
    await page.close();
  }
  return times;
}

async function firstFrames(browser, siteUrl, benchUrl) {
  const urls = [benchUrl('canvas.html'), ...kPrograms.map((program) => siteUrl(`${program}.html`)),
    benchUrl('first_frame_floor.html'), benchUrl('first_frame_floor.html?scaled')];
  const [reference, ...others] = await firstFrameRounds(browser, urls);
  // a page's time over its round's reference, the median of the rounds
  const ratioOf = (measured) => median(measured.map((ms, round) => ms / reference[round]));
  const referenceMs = median(reference);
  for (const [index, program] of kPrograms.entries()) {
    const ratio = ratioOf(others[index]);
    report(`${program}.html, navigation to the first frame`, median(others[index]), 'ms',
      `${kFirstFrameBudgetTimes}x, the median of ${kNavigationRounds} rounds' ratios: ${ratio.toFixed(2)}x`,
      ratio <= kFirstFrameBudgetTimes, 'an empty page with a canvas', referenceMs);
  }
  // How much of that the way the programs are built takes by itself: no budget, figures.
  const [floor, scaledFloor] = others.slice(kPrograms.length);
  note(`the least program built as the site's (bench/web/first_frame_floor.cpp): first frame ` +
    `${median(floor).toFixed(3)} ms, ${ratioOf(floor).toFixed(2)}x the empty page; its picture drawn as the ` +
    `site's canvas draws it (${median(scaledFloor).toFixed(3)} ms), ${ratioOf(scaledFloor).toFixed(2)}x`);
}

// Times a key to its new picture in the page: from the key event to the end of the task
// after the frame that shows the picture the page went idle with (its requestAnimationFrame
// has run, so the frame is painted). Every frame the page counts (window.biorhythm.frames)
// asks for that moment.
const kKeyWatch = `(() => {
  const record = window.biorhythm;
  if (record.benchPainted !== undefined) return;
  let frames = record.frames;
  record.benchPainted = { frames, at: 0 };
  const channel = new MessageChannel();
  channel.port1.onmessage = (event) => { record.benchPainted = { frames: event.data, at: performance.now() }; };
  Object.defineProperty(record, 'frames', { enumerable: true, configurable: true, get: () => frames,
    set: (value) => { frames = value; requestAnimationFrame(() => channel.port2.postMessage(value)); } });
  addEventListener('keydown', (event) => { record.benchKeyAt = event.timeStamp; }, { capture: true });
})()`;

// The median over kKeyTrials of "+" to its picture, in ms.
async function keyToPictureMs(page) {
  await page.evaluate(kKeyWatch);
  const times = [];
  for (let trial = 0; trial < kKeyTrials; ++trial) {
    const before = (await page.state()).frames;
    await page.key('+');
    times.push(await page.until(async () => {
      const state = await page.state();
      const shown = state.idle && state.frames > before && state.benchPainted.frames === state.frames;
      return shown ? state.benchPainted.at - state.benchKeyAt : null;
    }, { everyMs: 5, what: 'the new picture after "+"' }));
    await sleep(50);
  }
  return median(times);
}

async function atFinishedMonth(page, siteUrl) {
  await page.navigate(siteUrl('morav.html'));
  await page.waitIdle();
  await page.keySettled(' ');
  await page.type('5/12/1960-3/1/1988');
  await page.keySettled('Enter');
  await sleep(500);  // the month finished, and nothing left to draw
}

async function keyToPicture(browser, siteUrl, benchUrl) {
  const page = await browser.open('about:blank', { width: 1280, height: 1024 });
  await atFinishedMonth(page, siteUrl);
  // The program fills its stage (picture and bars): the reference puts a picture as large.
  const [width, height] = await page.evaluate(`(() => {
    const box = document.getElementById('stage').getBoundingClientRect();
    return [box.width, box.height].map((side) => Math.round(side * (window.devicePixelRatio || 1)));
  })()`);
  const ms = await keyToPictureMs(page);
  await page.navigate(benchUrl(`put_canvas.html?width=${width}&height=${height}`));
  await page.waitIdle();
  const reference = await keyToPictureMs(page);
  report('morav at a finished month, "+" to the new picture', ms, 'ms', `${kKeyBudgetTimes}x`,
    ms <= kKeyBudgetTimes * reference, `a plain canvas putting one ${width}x${height} picture`, reference);
  await page.close();
}

// Every response's bytes as they came over the wire and as they were once decoded, from the
// page's navigation to its first frame (a page without one: its load and a moment after).
async function bytesOverTheWire(browser, siteUrl) {
  const page = await browser.open('about:blank', { width: 1280, height: 1024 });
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  // what the site's store of its files answers comes over no wire
  await page.send('Network.setBypassServiceWorker', { bypass: true });
  let wire = 0;
  let decoded = 0;
  const listener = (message) => {
    if (message.sessionId !== page.sessionId) return;
    if (message.method === 'Network.loadingFinished') wire += message.params.encodedDataLength;
    if (message.method === 'Network.dataReceived') decoded += message.params.dataLength;
  };
  browser.listeners.add(listener);
  try {
    for (const name of kPages) {
      wire = 0;
      decoded = 0;
      await page.navigate(siteUrl(name));
      if (name === 'index.html') {
        await sleep(500);
      } else {
        await page.until(() => page.evaluate('window.biorhythm && window.biorhythm.firstFrameAt'),
          { what: 'the first frame' });
        await sleep(300);  // the last responses' ends
      }
      report(`${name}, bytes over the wire`, wire / 1024, 'KB', `${kWireBudgetTimes}x`,
        wire <= kWireBudgetTimes * decoded, 'its bytes uncompressed', decoded / 1024);
    }
  } finally {
    browser.listeners.delete(listener);
  }
  await page.close();
}

// Lighthouse on every page, mobile (its default) and desktop, in a browser of its own.
async function lighthouseScores(siteUrl) {
  const entry = path.join(kLighthouse, 'lighthouse', 'core', 'index.js');
  if (!fs.existsSync(entry)) {
    console.log(`lighthouse: FAIL, not installed in ${kLighthouse} (tools/setup browser)`);
    allMet = false;
    return;
  }
  const { default: lighthouse } = await import(pathToFileURL(entry).href);
  const { default: desktop } = await import(pathToFileURL(
    path.join(kLighthouse, 'lighthouse', 'core', 'config', 'desktop-config.js')).href);
  const launcher = await import(pathToFileURL(path.join(kLighthouse, 'chrome-launcher', 'dist', 'index.js')).href);
  const chrome = await launcher.launch({ chromePath: kBrowserProgram,
    chromeFlags: ['--headless', '--no-sandbox', '--disable-gpu', '--mute-audio'], logLevel: 'silent' });
  try {
    for (const name of kPages) {
      for (const [form, config] of [['mobile', undefined], ['desktop', desktop]]) {
        const result = await lighthouse(siteUrl(name), { port: chrome.port, logLevel: 'error',
          output: 'json', onlyCategories: Object.keys(kScoreBudgets) }, config);
        for (const [category, least] of Object.entries(kScoreBudgets)) {
          const score = Math.round(100 * (result.lhr.categories[category]?.score ?? 0));
          const met = score >= least;
          console.log(`${name}, Lighthouse ${form} ${category}: ${score} points (budget at least ${least}) ` +
            `${met ? 'ok' : 'FAIL'}`);
          if (!met) allMet = false;
        }
        const failing = Object.values(result.lhr.audits)
          .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode === 'binary')
          .map((audit) => audit.id);
        if (failing.length > 0) note(`${name} ${form}: audits not passed: ${failing.join(', ')}`);
        const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
          'speed-index', 'cumulative-layout-shift'].map((id) => `${id} ${result.lhr.audits[id]?.displayValue}`);
        note(`${name} ${form}: ${metrics.join(', ')}`);
      }
    }
  } finally {
    await chrome.kill();
  }
}

// CPU per second of the span: the tab's main thread (its tasks) and its renderer process.
async function idleCpu(page) {
  const cpu = await page.cpuOver(kIdleSpanMs);
  return { task: cpu.taskMs * 1000 / cpu.spanMs, renderer: cpu.rendererMs * 1000 / cpu.spanMs };
}

async function idle(browser, siteUrl, benchUrl) {
  const page = await browser.open(benchUrl('canvas.html'), { width: 1280, height: 1024 });
  await page.waitIdle();
  await sleep(kSettleMs);
  const still = await idleCpu(page);
  await atFinishedMonth(page, siteUrl);
  await sleep(kSettleMs);
  const month = await idleCpu(page);
  report('morav at a finished month, the tab\'s main thread CPU', month.task, 'ms/s',
    `at most the reference + ${kTaskSlack} ms/s`, month.task <= still.task + kTaskSlack,
    'the same tab at a static canvas', still.task);
  report('morav at a finished month, the renderer process CPU', month.renderer, 'ms/s',
    `at most the reference + ${kRendererSlack} ms/s`, month.renderer <= still.renderer + kRendererSlack,
    'the same tab at a static canvas', still.renderer);
  await page.close();
}

async function drawing(browser, benchUrl) {
  const native = [];
  const browserRuns = [];
  const page = await browser.open('about:blank', { width: 800, height: 600 });
  for (let run = 0; run < kDrawRuns; ++run) {
    const line = execFileSync(path.join(build, 'bench', 'month_draw'), { encoding: 'utf8' });
    native.push(Number(line.match(/^draw_month: ([0-9.]+) ms/)[1]));
    await page.navigate(benchUrl('month_draw.html'));
    const lines = await page.until(async () => {
      const seen = await page.evaluate('window.benchLines');
      return seen.some((l) => /^(draw_month|error|abort)/.test(l)) ? seen : null;
    }, { what: 'the month chart drawn' });
    const found = lines.map((l) => l.match(/^draw_month: ([0-9.]+) ms/)).find(Boolean);
    if (!found) throw new Error(`month_draw in the browser: ${lines.join('; ')}`);
    browserRuns.push(Number(found[1]));
  }
  const ms = Math.min(...browserRuns);
  const reference = Math.min(...native);
  report('a month chart (May 1988) drawn in the browser', ms, 'ms', `${kDrawBudgetTimes}x`,
    ms <= kDrawBudgetTimes * reference, 'native draw_month', reference);
  await page.close();
}

try {
  if (!build || !site || !benchSite) throw new Error('usage: node bench/web.mjs NATIVE_BUILD_DIR SITE_DIR BENCH_SITE_DIR');
  // A program whose page is missing fails; the others are measured all the same.
  for (const program of [...kPrograms]) {
    const missing = [`${program}.html`, `${program}.js`, `${program}.wasm`]
      .filter((file) => !fs.existsSync(path.join(site, file)));
    if (missing.length === 0) continue;
    console.log(`${program}: FAIL, no ${missing.join(', ')} in ${site} (cmake --build --preset web builds the site)`);
    kPrograms.splice(kPrograms.indexOf(program), 1);
    allMet = false;
  }
  sizes();
  const benchServer = await serve(benchSite, 0);
  const benchUrl = (page) => new URL(page, `http://127.0.0.1:${benchServer.address().port}/`).href;
  try {
    await withSite(site, async ({ browser, url }) => {
      note(`browser: ${browser.version}`);
      await firstFrames(browser, url, benchUrl);
      await keyToPicture(browser, url, benchUrl);
      await idle(browser, url, benchUrl);
      await drawing(browser, benchUrl);
      await bytesOverTheWire(browser, url);
      await lighthouseScores(url);
    });
  } finally {
    benchServer.closeAllConnections();
    benchServer.close();
  }
} catch (error) {
  console.error(`bench web: ${error.message}`);
  process.exit(2);
}
process.exit(allMet ? 0 : 1);
