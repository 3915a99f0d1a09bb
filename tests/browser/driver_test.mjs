// SPDX-License-Identifier: GPL-2.0-or-later
// The browser tests' own tools against a stand-in page (fixture/screen.html): keys reach the
// page as a keyboard's, the canvas reads back exactly at every model pixel and a wrong page
// is told with its first pixels and PNGs, the tab's CPU is measured at rest and busy, a page
// that never becomes idle is told in time, downloads land whole, and the browser and its
// profile are gone after a run and after SIGTERM. Usage: node driver_test.mjs SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { main, withSite, kModelWidth, kModelHeight, kWaitLimitMs } from './browser.mjs';
import { expectPicture, readPage } from './pictures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const scratch = path.resolve(process.argv[2] || 'driver_test.scratch');

function writePage(file, colourAt) {
  const values = Buffer.alloc(kModelWidth * kModelHeight);
  for (let y = 0; y < kModelHeight; ++y) {
    for (let x = 0; x < kModelWidth; ++x) values[y * kModelWidth + x] = colourAt(x, y);
  }
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P5\n${kModelWidth} ${kModelHeight}\n15\n`), values]));
}

// Whether a process of the group still runs (a zombie, dead but not yet reaped, does not).
function groupAlive(pgid) {
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(group) === pgid && state !== 'Z') return true;
    } catch {
      // ended meanwhile
    }
  }
  return false;
}

// Killed processes linger a moment until they are reaped.
async function groupEnds(pgid) {
  const deadline = performance.now() + kWaitLimitMs;
  while (groupAlive(pgid) && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
}

async function keysAsAKeyboardSends(url, browser) {
  const page = await browser.open(url('screen.html'), { width: 800, height: 600 });
  await page.waitIdle();
  await page.type('aA5/ -+');
  for (const name of ['Enter', 'Escape', 'PageUp', 'PageDown', 'F1', 'Backspace']) await page.key(name);
  const seen = await page.evaluate('keysSeen');
  const downs = seen.filter((k) => k.type === 'keydown').map((k) => [k.key, k.code, k.keyCode, k.shift]);
  assert.deepEqual(downs, [
    ['a', 'KeyA', 65, false], ['A', 'KeyA', 65, true], ['5', 'Digit5', 53, false],
    ['/', 'Slash', 191, false], [' ', 'Space', 32, false], ['-', 'Minus', 189, false],
    ['+', 'NumpadAdd', 107, false], ['Enter', 'Enter', 13, false], ['Escape', 'Escape', 27, false],
    ['PageUp', 'PageUp', 33, false], ['PageDown', 'PageDown', 34, false], ['F1', 'F1', 112, false],
    ['Backspace', 'Backspace', 8, false]]);
  // Characters and Enter come with their text as a keyboard's do; the others without.
  const presses = seen.filter((k) => k.type === 'keypress').map((k) => k.key).join('');
  assert.equal(presses, 'aA5/ -+Enter');
  assert.equal(seen.filter((k) => k.type === 'keyup').length, 13);
  // Keys held with Ctrl or Alt come down with them and type nothing.
  await page.evaluate('keysSeen.length = 0');
  for (const name of ['Ctrl+c', 'Alt+ArrowLeft', 'Ctrl+Shift+I']) await page.key(name);
  const held = (await page.evaluate('keysSeen')).filter((k) => k.type !== 'keyup')
    .map((k) => [k.type, k.key, k.code, k.ctrl, k.alt, k.shift]);
  assert.deepEqual(held, [['keydown', 'c', 'KeyC', true, false, false],
    ['keydown', 'ArrowLeft', 'ArrowLeft', false, true, false], ['keydown', 'I', 'KeyI', true, false, true]]);
  await page.close();
}

async function picturesAtEveryModelPixel(url, browser) {
  // Every colour in stripes one model pixel wide, then a page that differs in one pixel.
  writePage(path.join(scratch, 'site/a.pgm'), (x, y) => (x + y) % 16);
  writePage(path.join(scratch, 'site/b.pgm'), (x, y) => (x === 17 && y === 3 ? 15 : (x + y) % 16));
  // 1000x700: a picture of 933x699, blocks of one or two canvas pixels, bars at the sides.
  const page = await browser.open(url('screen.html?pages=a.pgm,b.pgm&advance=Enter'), { width: 1000, height: 700 });
  await page.waitIdle();
  const rect = await page.pictureRect();
  assert.deepEqual(rect, { x: 33, y: 0, width: 933, height: 699 });
  const read = await page.modelPicture();
  assert.ok(read.rgb.equals(readPage(path.join(scratch, 'site/a.pgm')).rgb), 'the canvas read back is not the page shown');
  await expectPicture(page, path.join(scratch, 'site/a.pgm'), { name: 'a', scratch });
  await page.key('Enter');
  await expectPicture(page, path.join(scratch, 'site/b.pgm'), { name: 'b', scratch });
  await assert.rejects(
    expectPicture(page, path.join(scratch, 'site/a.pgm'), { name: 'wrong', scratch, limitMs: 300 }),
    /the page wrong differs at 1 model pixels, first \(17,3\) FFFFFF, not AA0000/);
  for (const file of ['wrong.actual.png', 'wrong.expected.png']) {
    assert.ok(fs.readFileSync(path.join(scratch, file)).subarray(1, 4).equals(Buffer.from('PNG')), `${file} is no PNG`);
  }
  await page.screenshot(path.join(scratch, 'shot.png'));
  const shot = fs.readFileSync(path.join(scratch, 'shot.png'));
  assert.deepEqual([shot.readUInt32BE(16), shot.readUInt32BE(20)], [1000, 700], 'the screenshot is not of the viewport');
  await page.close();
}

// The tab's CPU as the driver measures it: near none while the page waits, a tenth of the
// span or more while its script spins. The bounds leave room for a loaded two-core machine,
// where the spinning page gets only a share of a core.
async function cpuIsMeasured(url, browser) {
  const spanMs = 1000;
  const page = await browser.open(url('screen.html'), { width: 640, height: 480 });
  await page.waitIdle();
  const idle = await page.cpuOver(spanMs);
  const figures = JSON.stringify(idle);
  assert.ok(idle.spanMs >= spanMs, `idle: ${figures}`);
  for (const figure of ['taskMs', 'scriptMs', 'rendererMs']) {
    assert.ok(idle[figure] >= 0 && idle[figure] < 0.1 * idle.spanMs, `idle ${figure}: ${figures}`);
  }
  await page.evaluate(`spin(${10 * spanMs})`);
  const busy = await page.cpuOver(spanMs);
  for (const figure of ['taskMs', 'scriptMs', 'rendererMs']) {
    assert.ok(busy[figure] > 0.1 * busy.spanMs, `spinning ${figure}: ${JSON.stringify(busy)}`);
    assert.ok(busy[figure] <= 2 * busy.spanMs, `spinning ${figure}: ${JSON.stringify(busy)}`);
  }
  await page.close();
}

async function aPageNeverIdleIsToldInTime(url, browser) {
  const page = await browser.open(url('screen.html?busy=1'), { width: 640, height: 480 });
  const start = performance.now();
  await assert.rejects(page.waitIdle({ limitMs: 300 }),
    /waited 0.3 s for window.biorhythm.idle on http:.*screen.html\?busy=1: .*"idle":false/);
  // Its own limit, not the default one.
  assert.ok(performance.now() - start < kWaitLimitMs / 2);
  await page.close();
}

async function downloadsLandWhole(url, browser) {
  const page = await browser.open(url('screen.html?download=CHART.BIO'), { width: 640, height: 480 });
  await page.catchDownloads(path.join(scratch, 'downloads'));
  await page.waitIdle();
  const download = page.downloaded();
  await page.key('d');
  const { file, name } = await download;
  assert.equal(name, 'CHART.BIO');
  assert.ok(fs.readFileSync(file).equals(Buffer.from(Array.from({ length: 256 }, (_, n) => n))));
  await page.close();
}

// A run ended by SIGTERM while its page is open leaves no browser and no profile behind.
async function sigtermEndsTheBrowser() {
  const child = spawn(process.execPath, ['--input-type=module', '-e', `
    import { withSite } from ${JSON.stringify(path.join(here, 'browser.mjs'))};
    await withSite(${JSON.stringify(path.join(scratch, 'site'))}, async ({ browser, url }) => {
      await browser.open(url('screen.html'));
      console.log(JSON.stringify({ profile: browser.profile, pid: browser.child.pid }));
      await new Promise(() => {});
    });`], { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    child.on('exit', () => reject(new Error('the child ended before it opened its page')));
  });
  const { profile, pid } = JSON.parse(line);
  assert.ok(fs.existsSync(profile) && groupAlive(pid));
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.kill('SIGTERM');
  assert.equal(await ended, 143);
  await groupEnds(pid);
  assert.ok(!groupAlive(pid), 'the browser outlived SIGTERM');
  assert.ok(!fs.existsSync(profile), `the profile ${profile} outlived SIGTERM`);
}

main(async () => {
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(path.join(scratch, 'site'), { recursive: true });
  for (const file of fs.readdirSync(path.join(here, 'fixture'))) {
    fs.copyFileSync(path.join(here, 'fixture', file), path.join(scratch, 'site', file));
  }
  let kept;
  await withSite(path.join(scratch, 'site'), async ({ browser, url }) => {
    assert.equal(path.dirname(browser.profile), scratch);
    kept = { profile: browser.profile, pid: browser.child.pid };
    await keysAsAKeyboardSends(url, browser);
    await picturesAtEveryModelPixel(url, browser);
    await cpuIsMeasured(url, browser);
    await aPageNeverIdleIsToldInTime(url, browser);
    await downloadsLandWhole(url, browser);
  }, { profileParent: scratch });
  await groupEnds(kept.pid);
  assert.ok(!groupAlive(kept.pid), 'the browser outlived its run');
  assert.ok(!fs.existsSync(kept.profile), 'the profile outlived its run');
  await sigtermEndsTheBrowser();
});
