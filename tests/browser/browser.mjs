// SPDX-License-Identifier: GPL-2.0-or-later
// Debian's headless Chromium driven over its remote debugging pipe, with the site served by
// web/serve.mjs on 127.0.0.1: pages at a viewport size, real keys, the page's own state
// (window.biorhythm), the canvas read back at model resolution, screenshots, downloads and
// the tab's CPU. node's built-ins only.
//
// withSite(siteDir, async (site) => ...) runs a body with a browser and a server of its own
// and always ends both: the browser's whole process group is killed and its fresh profile
// folder removed, after the body, on a failure, and on SIGTERM, SIGINT or SIGHUP. Should node
// itself be killed, the browser ends as its pipe closes; the profile is then left in the
// folder given as `profileParent` (a test's scratch folder, cleared by its next run).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { serve } from '../../web/serve.mjs';

export const kBrowserProgram = process.env.BIORHYTHM_CHROMIUM || '/usr/bin/chromium-headless-shell';
export const kModelWidth = 640;
export const kModelHeight = 350;
// How long any wait for the browser or the page may take, a limit for failures only: every
// wait ends as soon as what it waits for comes. Long enough for a loaded two-core machine.
export const kWaitLimitMs = 60000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// For the exit path, where nothing asynchronous runs any more.
const sleepSync = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);

// ---- the browser ----

const live = new Set();  // browsers to kill should node be told to stop
let signalsWatched = false;
function watchSignals() {
  if (signalsWatched) return;
  signalsWatched = true;
  for (const [signal, number] of [['SIGTERM', 15], ['SIGINT', 2], ['SIGHUP', 1]]) {
    process.on(signal, () => {
      for (const browser of live) browser.kill();
      process.exit(128 + number);
    });
  }
  process.on('exit', () => { for (const browser of live) browser.kill(); });
}

// How long each of a process's threads has run so far, in ns (thread id to time), or null
// where the kernel keeps no such count. A thread that ended meanwhile is left out.
function threadRunTimes(pid) {
  const times = new Map();
  for (const thread of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      times.set(thread, Number(fs.readFileSync(`/proc/${pid}/task/${thread}/schedstat`, 'utf8').split(' ')[0]));
    } catch (error) {
      if (error.code === 'ENOENT' && fs.existsSync(`/proc/${pid}/task/${thread}`)) return null;
    }
  }
  return times.size > 0 ? times : null;
}

export class Browser {
  static async start({ program = kBrowserProgram, profileParent = os.tmpdir() } = {}) {
    if (!fs.existsSync(program)) {
      throw new Error(`no ${program}: install Debian's chromium-headless-shell (tools/setup browser)`);
    }
    watchSignals();
    fs.mkdirSync(profileParent, { recursive: true });
    const profile = fs.mkdtempSync(path.join(profileParent, 'chromium-profile-'));
    // A process group of its own, so that its renderers and helpers end with it.
    const child = spawn(program, [
      '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-sandbox', '--no-first-run',
      '--no-default-browser-check', '--disable-background-networking', '--disable-extensions',
      '--disable-component-update', '--disable-sync', '--mute-audio', '--hide-scrollbars',
      'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const browser = new Browser(child, profile);
    live.add(browser);
    try {
      const version = await browser.send('Browser.getVersion');
      browser.version = version.product;
    } catch (error) {
      browser.kill();
      throw new Error(`${program} did not start: ${error.message}\n${browser.stderr.slice(-2000)}`);
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 0;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.exited = false;
    // the renderers' threads' run time counted so far, and each thread's at the last count
    this.rendererRanNs = 0;
    this.threadRanNs = new Map();
    let buffered = Buffer.alloc(0);
    child.stdio[2].on('data', (chunk) => { this.stderr = (this.stderr + chunk).slice(-20000); });
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
    child.stdio[3].on('error', () => {});
    child.on('exit', (code, signal) => {
      this.exited = true;
      const why = new Error(`the browser ended (${signal || `status ${code}`})`);
      for (const { reject } of this.pending.values()) reject(why);
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined && this.pending.has(message.id)) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      clearTimeout(call.timer);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined, limitMs = kWaitLimitMs) {
    if (this.exited) return Promise.reject(new Error(`${method}: the browser has ended`));
    return new Promise((resolve, reject) => {
      const id = ++this.nextId;
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer from the browser in ${limitMs} ms`));
      }, limitMs);
      this.pending.set(id, { resolve, reject, timer, method });
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event of that name (and session) for which `accept` holds.
  event(method, { sessionId, accept = () => true, limitMs = kWaitLimitMs } = {}) {
    return new Promise((resolve, reject) => {
      const listener = (message) => {
        if (message.method !== method || (sessionId && message.sessionId !== sessionId)) return;
        if (!accept(message.params)) return;
        this.listeners.delete(listener);
        clearTimeout(timer);
        resolve(message.params);
      };
      const timer = setTimeout(() => {
        this.listeners.delete(listener);
        reject(new Error(`no ${method} in ${limitMs} ms`));
      }, limitMs);
      this.listeners.add(listener);
    });
  }

  async open(url, { width = 1280, height = 960 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', width, height });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Performance.enable', { timeDomain: 'threadTicks' });
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: 1, mobile: false });
    await page.navigate(url);
    return page;
  }

  // The renderers' CPU time so far in ms, all of this browser's: what each of their threads
  // has run since the last call, in nanoseconds (/proc/PID/task/TID/schedstat), added up,
  // so that a thread that ends takes none of it back; on a kernel without those counts,
  // user and system time in the scheduler's ticks (/proc/PID/stat).
  rendererCpuMs() {
    const tick = 1000 / 100;  // USER_HZ on Linux
    let ticked = 0;
    const seen = new Map();
    for (const name of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(name)) continue;
      try {
        const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (Number(fields[2]) !== this.child.pid) continue;  // its process group
        const command = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
        if (!command.includes('--type=renderer')) continue;
        const threads = threadRunTimes(name);
        if (threads === null) {
          ticked += (Number(fields[11]) + Number(fields[12])) * tick;
          continue;
        }
        for (const [thread, ns] of threads) {
          const key = `${name}/${thread}`;
          this.rendererRanNs += ns - (this.threadRanNs.get(key) ?? 0);
          seen.set(key, ns);
        }
      } catch {
        // a process that ended meanwhile
      }
    }
    this.threadRanNs = seen;
    return this.rendererRanNs / 1e6 + ticked;
  }

  kill() {
    if (!live.has(this)) return;
    live.delete(this);
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    // Its processes may still be writing into the profile for a moment; on the way out a
    // profile that will not go is left sooner than a wait's limit.
    const deadline = performance.now() + kWaitLimitMs / 6;
    for (;;) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch {
        if (performance.now() > deadline) return;  // left for the next run to clear
        sleepSync(20);
      }
    }
  }

  async close() {
    if (!live.has(this)) return;
    const gone = new Promise((resolve) => (this.exited ? resolve() : this.child.once('exit', resolve)));
    await Promise.race([this.send('Browser.close', {}, undefined, 3000).catch(() => {}), sleep(3000)]);
    await Promise.race([gone, sleep(3000)]);
    this.kill();
  }
}

// ---- keys ----

const kNamedKeys = {
  Enter: { code: 'Enter', keyCode: 13, text: '\r' },
  Escape: { code: 'Escape', keyCode: 27 },
  Backspace: { code: 'Backspace', keyCode: 8 },
  Tab: { code: 'Tab', keyCode: 9, text: '\t' },
  PageUp: { code: 'PageUp', keyCode: 33 },
  PageDown: { code: 'PageDown', keyCode: 34 },
  End: { code: 'End', keyCode: 35 },
  Home: { code: 'Home', keyCode: 36 },
  ArrowLeft: { code: 'ArrowLeft', keyCode: 37 },
  ArrowUp: { code: 'ArrowUp', keyCode: 38 },
  ArrowRight: { code: 'ArrowRight', keyCode: 39 },
  ArrowDown: { code: 'ArrowDown', keyCode: 40 },
  Insert: { code: 'Insert', keyCode: 45 },
  Delete: { code: 'Delete', keyCode: 46 },
  ' ': { code: 'Space', keyCode: 32, text: ' ' },
  '+': { code: 'NumpadAdd', keyCode: 107, text: '+', location: 3 },
  '-': { code: 'Minus', keyCode: 189, text: '-' },
  '/': { code: 'Slash', keyCode: 191, text: '/' },
  '.': { code: 'Period', keyCode: 190, text: '.' },
  ',': { code: 'Comma', keyCode: 188, text: ',' },
};
for (let n = 1; n <= 12; ++n) kNamedKeys[`F${n}`] = { code: `F${n}`, keyCode: 111 + n };
// The protocol's modifier bits.
export const kModifierBits = { Alt: 1, Ctrl: 2, Meta: 4, Shift: 8 };
const kShift = kModifierBits.Shift;

// The key event's fields for a key name (as KeyboardEvent.key has it) or a character, each
// held modifier before it ("Ctrl+c", "Alt+ArrowLeft", "Ctrl++"). A key held with Ctrl, Alt
// or Meta types no text.
export function keyOf(name) {
  const held = name.match(/^((?:(?:Alt|Ctrl|Meta|Shift)\+)+)(.+)$/);
  if (held) {
    const k = keyOf(held[2]);
    const bits = held[1].split('+').filter(Boolean).reduce((all, modifier) => all | kModifierBits[modifier], 0);
    return { ...k, text: bits & ~kShift ? undefined : k.text, modifiers: k.modifiers | bits };
  }
  let key = name;
  if (key === 'Space') key = ' ';
  if (kNamedKeys[key]) return { key, modifiers: 0, location: 0, ...kNamedKeys[key] };
  if (/^[a-z]$/.test(key)) {
    return { key, code: `Key${key.toUpperCase()}`, keyCode: key.toUpperCase().charCodeAt(0), text: key, modifiers: 0 };
  }
  if (/^[A-Z]$/.test(key)) return { key, code: `Key${key}`, keyCode: key.charCodeAt(0), text: key, modifiers: kShift };
  if (/^[0-9]$/.test(key)) return { key, code: `Digit${key}`, keyCode: key.charCodeAt(0), text: key, modifiers: 0 };
  if ([...key].length === 1) return { key, code: '', keyCode: 0, text: key, modifiers: 0 };
  throw new Error(`no key named '${key}'`);
}

// ---- a page ----

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
  }

  send(method, params = {}, limitMs = kWaitLimitMs) {
    return this.browser.send(method, params, this.sessionId, limitMs);
  }

  async navigate(url) {
    const loaded = this.browser.event('Page.loadEventFired', { sessionId: this.sessionId });
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
    this.url = url;
  }

  // The value of a JavaScript expression in the page (awaited if a promise).
  async evaluate(expression) {
    const answer = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails) {
      const details = answer.exceptionDetails;
      throw new Error(`in the page: ${details.exception?.description || details.text}`);
    }
    return answer.result.value;
  }

  state() { return this.evaluate('window.biorhythm ? JSON.parse(JSON.stringify(window.biorhythm)) : null'); }

  // Polls `check` (async, returns a value or a falsy one) every `everyMs` until it gives a
  // value; after `limitMs` fails with `what` and what `describe` says of the page then.
  async until(check, { limitMs = kWaitLimitMs, everyMs = 25, what = 'the page', describe } = {}) {
    const deadline = performance.now() + limitMs;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (performance.now() > deadline) {
        const seen = describe ? await describe() : JSON.stringify(await this.state().catch(() => null));
        throw new Error(`waited ${limitMs / 1000} s for ${what} on ${this.url}: ${seen}`);
      }
      await sleep(everyMs);
    }
  }

  waitIdle({ limitMs = kWaitLimitMs } = {}) {
    return this.until(() => this.evaluate('!!(window.biorhythm && window.biorhythm.idle)'),
      { limitMs, what: 'window.biorhythm.idle' });
  }

  // Until the page is idle and has drawn nothing new for `stillMs`: a picture drawn in timed
  // steps (a title opening line by line, idle between its steps) has come to its key wait.
  async waitStill({ stillMs = 300, limitMs = kWaitLimitMs } = {}) {
    let since = null;
    let frames = -1;
    await this.until(async () => {
      const state = await this.state();
      if (!state || !state.idle || state.frames !== frames) {
        frames = state ? state.frames : -1;
        since = performance.now();
        return false;
      }
      return performance.now() - since >= stillMs;
    }, { limitMs, what: `the page idle and unchanged for ${stillMs} ms` });
  }

  // A key pressed and let go, as a keyboard sends it: down (with its text), up.
  async key(name) {
    const k = keyOf(name);
    const base = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode,
      nativeVirtualKeyCode: k.keyCode, modifiers: k.modifiers || 0, location: k.location || 0 };
    await this.send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', ...base,
      ...(k.text ? { text: k.text, unmodifiedText: k.text } : {}) });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  // A key that makes the program show something new, and the page idle after it: the next
  // keys then meet the program's next wait, not one it is leaving.
  async keySettled(name, { limitMs = kWaitLimitMs } = {}) {
    const before = (await this.state()).frames;
    await this.key(name);
    await this.until(async () => {
      const state = await this.state();
      return state.idle && state.frames > before;
    }, { limitMs, what: `a new idle picture after the key ${JSON.stringify(name)}` });
  }

  async type(text) {
    for (const character of text) await this.key(character);
  }

  pictureRect() {
    return this.evaluate('JSON.parse(JSON.stringify(window.biorhythm.pictureRect))');
  }

  // The canvas #screen at every model pixel: the centre of each one's block inside
  // pictureRect, as 640x350 RGB bytes.
  async modelPicture() {
    const base64 = await this.evaluate(`(() => {
      const canvas = document.getElementById('screen');
      const rect = window.biorhythm.pictureRect;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const width = ${kModelWidth}, height = ${kModelHeight};
      const out = new Uint8Array(width * height * 3);
      for (let y = 0; y < height; ++y) {
        const py = Math.floor(rect.y + (y + 0.5) * rect.height / height);
        for (let x = 0; x < width; ++x) {
          const px = Math.floor(rect.x + (x + 0.5) * rect.width / width);
          const from = (py * canvas.width + px) * 4, to = (y * width + x) * 3;
          out[to] = data[from]; out[to + 1] = data[from + 1]; out[to + 2] = data[from + 2];
        }
      }
      let text = '';
      for (let at = 0; at < out.length; at += 0x8000) text += String.fromCharCode.apply(null, out.subarray(at, at + 0x8000));
      return btoa(text);
    })()`);
    return { width: kModelWidth, height: kModelHeight, rgb: Buffer.from(base64, 'base64') };
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  // Downloads from here on land in `folder`, each under a name of its own; downloaded()
  // waits for the next one to finish and gives its file and the name the page offered.
  async catchDownloads(folder) {
    fs.mkdirSync(folder, { recursive: true });
    this.downloads = folder;
    await this.browser.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: path.resolve(folder), eventsEnabled: true });
  }

  // Both events are listened for from the call on: the browser may send the end of a small
  // download in the same read as its beginning, before an await after the first could listen.
  async downloaded({ limitMs = kWaitLimitMs } = {}) {
    let begun;
    const beginning = this.browser.event('Browser.downloadWillBegin',
      { accept: (p) => { begun = p; return true; }, limitMs });
    const ending = this.browser.event('Browser.downloadProgress',
      { accept: (p) => begun !== undefined && p.guid === begun.guid && p.state !== 'inProgress', limitMs });
    ending.catch(() => {});  // told through `beginning` when that fails first
    await beginning;
    const done = await ending;
    if (done.state !== 'completed') throw new Error(`the download of ${begun.suggestedFilename} was ${done.state}`);
    return { file: path.join(this.downloads, begun.guid), name: begun.suggestedFilename };
  }

  async metrics() {
    const { metrics } = await this.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  }

  // The tab's CPU over `spanMs` of its life, in ms: the main thread's tasks and scripts
  // (Performance.getMetrics) and the renderer processes' CPU time (/proc).
  async cpuOver(spanMs) {
    const before = await this.metrics();
    const rendererBefore = this.browser.rendererCpuMs();
    const start = performance.now();
    await sleep(spanMs);
    const after = await this.metrics();
    const rendererAfter = this.browser.rendererCpuMs();
    return {
      spanMs: performance.now() - start,
      taskMs: (after.TaskDuration - before.TaskDuration) * 1000,
      scriptMs: (after.ScriptDuration - before.ScriptDuration) * 1000,
      rendererMs: rendererAfter - rendererBefore,
    };
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}

// ---- the site and the browser together ----

// Fails unless the site folder holds its index and the files named.
export function checkSite(siteDir, requires = []) {
  const root = path.resolve(siteDir);
  for (const file of ['index.html', ...requires]) {
    if (!fs.existsSync(path.join(root, file))) {
      throw new Error(`no ${file} in ${root}: build the web preset first ` +
        '(cmake --preset web && cmake --build --preset web)');
    }
  }
}

export async function withSite(siteDir, body, { requires = [], profileParent } = {}) {
  const root = path.resolve(siteDir);
  checkSite(root, requires);
  const server = await serve(root, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await Browser.start({ profileParent });
    return await body({ address, browser, server, url: (page) => new URL(page, address).href });
  } finally {
    if (browser) await browser.close();
    server.closeAllConnections?.();
    server.close();
  }
}

// Runs a test's main: its failure printed as one clear message and status 1.
export async function main(test) {
  try {
    await test();
    console.log('PASS');
    process.exit(0);
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    if (process.env.BIORHYTHM_TEST_TRACE) console.error(error.stack);
    process.exit(1);
  }
}
