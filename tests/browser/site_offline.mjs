// SPDX-License-Identifier: GPL-2.0-or-later
// The site without a network and installed as an app: its service worker lists every file of
// the site and the first visit stores them all; every page names the app's manifest, and
// Chromium finds nothing that keeps the site from being installed; the compressed copies beside the files decode to them. Then, with
// the server stopped, every page still opens and every program runs: kavel's title, morav's
// title picture (its files fetched by the page, from the store now) and quorvel's first
// question. A new build of the site, served again, replaces the stored set with its own.
// As in morav's other tests its title pictures are the test's own, with all 16
// colours (morav_test_pictures): the site is served from a copy with them in place of its own.
// Usage: node site_offline.mjs SITE_DIR KAVEL_EXPECTED_PAGE MORAV_TEST_PICTURES
//        MORAV_EXPECTED_PAGES SCRATCH_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { serve } from '../../web/serve.mjs';
import { checkSite, main, withSite } from './browser.mjs';
import { expectPicture } from './pictures.mjs';

const [builtSite, kavelExpected, moravPictures, moravExpected, scratchArgument] = process.argv.slice(2);
const scratch = path.resolve(scratchArgument || 'site_offline.scratch');
const site = path.join(scratch, 'site');
const kServiceWorker = 'service_worker.js';
const kPages = ['index.html', 'kavel.html', 'morav.html', 'quorvel.html'];
const kFinish = fileURLToPath(new URL('../../tools/site_finish.mjs', import.meta.url));
const kServiceWorkerSource = fileURLToPath(new URL('../../web/service_worker.js', import.meta.url));
const kNewHeading = 'Biorhythm charts, built again';
const kCopies = [['br', '.br', zlib.brotliDecompressSync], ['gzip', '.gz', zlib.gunzipSync]];

// The files the build listed for the service worker.
function listedFiles() {
  const text = fs.readFileSync(path.join(site, kServiceWorker), 'utf8');
  const list = text.match(/^const kSiteFiles = (\[.*\]);$/m);
  assert.ok(list, `no list of files in ${kServiceWorker}`);
  return JSON.parse(list[1]);
}

// Every file of the site's folder is listed but the service worker and the compressed copies.
function checkEveryFileListed(listed) {
  const files = fs.readdirSync(site).filter((name) => name !== kServiceWorker && !/\.(br|gz)$/.test(name));
  assert.deepEqual([...listed].sort(), files.sort(), `the files ${kServiceWorker} lists`);
}

function get(address, file, accepted) {
  return new Promise((resolve, reject) => {
    http.get(new URL(file, address), { headers: { 'accept-encoding': accepted }, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// Each page, style, script and program is sent in each coding, and decodes to the file.
async function checkCompressedCopies(address, listed) {
  const compressed = [...listed, kServiceWorker].filter((file) => /\.(html|css|js|wasm)$/.test(file));
  for (const file of compressed) {
    const bytes = fs.readFileSync(path.join(site, file));
    for (const [encoding, suffix, decode] of kCopies) {
      assert.ok(fs.existsSync(path.join(site, file + suffix)), `no ${file}${suffix} in the site`);
      const answer = await get(address, file, encoding);
      assert.equal(answer.headers['content-encoding'], encoding, `${file} asked for in ${encoding}`);
      assert.ok(decode(answer.body).equals(bytes), `${file} sent in ${encoding} does not decode to the file`);
    }
  }
}

// The first visit: the service worker takes over once it has stored the whole list.
// Each page asks for its service worker only once it has loaded: the worker's first visit
// fetches the whole site, which is not to compete with a program's own first frame.
async function registersAfterLoad(browser, url) {
  for (const file of kPages) {
    const page = await browser.open('about:blank');
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      const container = navigator.serviceWorker;
      const register = container.register.bind(container);
      container.register = (...details) => {
        window.registeredWhile = document.readyState;
        return register(...details);
      };
    })()` });
    await page.navigate(url(file));
    const state = await page.until(() => page.evaluate('window.registeredWhile'), { what: `${file} registering` });
    assert.equal(state, 'complete', `${file} asked for its service worker while ${state}`);
    await page.close();
  }
}

async function firstVisit(browser, url, listed) {
  const page = await browser.open(url('index.html'));
  await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
  const stored = await page.evaluate(`(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return { names, files: (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1)) };
  })()`);
  assert.equal(stored.names.length, 1, `the caches after the first visit: ${stored.names}`);
  assert.deepEqual(stored.files.sort(), [...listed].sort(), 'the files stored on the first visit');
  await page.close();
}

// Chromium would install any page, so the manifest it finds is checked too: the app's names,
// its start and its window, and its icons at the sizes they are said to be.
async function checkInstallable(browser, url) {
  for (const file of kPages) {
    const page = await browser.open(url(file));
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], `installing from ${file}`);
    const manifest = await page.send('Page.getAppManifest');
    assert.deepEqual([manifest.url, manifest.errors], [url('manifest.webmanifest'), []], `the manifest of ${file}`);
    const { manifest: parsed } = manifest;
    assert.deepEqual(
      [parsed.name, JSON.parse(manifest.data).short_name, parsed.startUrl, parsed.display, parsed.themeColor === undefined],
      ['Biorhythm charts: kavel, morav, quorvel', 'Biorhythm', url('index.html'), 'kStandalone', false],
      `the app of ${file}`);
    const icons = await page.evaluate(`Promise.all(${JSON.stringify(parsed.icons)}.map(async (icon) => {
      const picture = await createImageBitmap(await (await fetch(icon.url)).blob());
      return { sizes: icon.sizes, drawn: picture.width + 'x' + picture.height };
    }))`);
    assert.deepEqual(icons, [{ sizes: '192x192', drawn: '192x192' }, { sizes: '512x512', drawn: '512x512' }],
                     `the icons of ${file}`);
    await page.close();
  }
}

// Each page with its description, and what its program shows first.
async function checkOffline(browser, url, expected) {
  const description = (page) => page.evaluate(
    "document.querySelector('meta[name=description]')?.getAttribute('content') ?? ''");
  const index = await browser.open(url('index.html'));
  assert.equal(await index.evaluate("document.querySelector('h1').textContent"), 'Biorhythm charts', 'index.html');
  assert.notEqual(await description(index), '', 'the description of index.html');
  await index.close();
  for (const program of ['kavel', 'morav']) {
    const page = await browser.open(url(`${program}.html?scale=nearest`), { width: 1280, height: 1024 });
    assert.notEqual(await description(page), '', `the description of ${program}.html`);
    await expectPicture(page, expected[program], { name: `${program}-title-offline`, scratch });
    await page.close();
  }
  const quorvel = await browser.open(url('quorvel.html'));
  assert.notEqual(await description(quorvel), '', 'the description of quorvel.html');
  const output = () => quorvel.evaluate("document.getElementById('output').textContent");
  await quorvel.until(async () => (await output()).includes('Enter the name for the chart:'),
    { what: "quorvel's first question", describe: output });
  await quorvel.close();
}

const storedSets = (page) => page.evaluate('caches.keys()');

// The site built again with another index: at the next visit the server answers, its service
// worker takes over, its set replaces the old one, and the new index is what is stored.
async function checkNewBuild(browser, address, listed) {
  const index = path.join(site, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>Biorhythm charts</h1>', `<h1>${kNewHeading}</h1>`));
  execFileSync(process.execPath, [kFinish, site, kServiceWorkerSource, ...listed], { stdio: 'inherit' });
  const server = await serve(site, Number(new URL(address).port));
  try {
    const page = await browser.open(new URL('index.html', address).href);
    const [old] = await storedSets(page);
    await page.until(async () => {
      const sets = await storedSets(page);
      return sets.length === 1 && sets[0] !== old;
    }, { what: 'the new build stored in place of the old', describe: async () => JSON.stringify(await storedSets(page)) });
    await page.close();
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
  const offline = await browser.open(new URL('index.html', address).href);
  assert.equal(await offline.evaluate("document.querySelector('h1').textContent"), kNewHeading, 'the index stored');
  await offline.close();
}

main(async () => {
  if (!builtSite || !kavelExpected || !moravPictures || !moravExpected) {
    throw new Error('usage: site_offline.mjs SITE_DIR KAVEL_EXPECTED_PAGE MORAV_TEST_PICTURES ' +
      'MORAV_EXPECTED_PAGES SCRATCH_DIR');
  }
  fs.rmSync(scratch, { recursive: true, force: true });
  const pages = path.join(scratch, 'pages');
  fs.mkdirSync(pages, { recursive: true });
  checkSite(builtSite, [...kPages, kServiceWorker, 'morav.lgt', 'morav.lgb']);
  fs.cpSync(builtSite, site, { recursive: true, preserveTimestamps: true });
  execFileSync(moravPictures, [site], { stdio: 'inherit' });
  const expected = { kavel: path.join(scratch, 'kavel-title.pgm'), morav: path.join(pages, '1-title.pgm') };
  execFileSync(kavelExpected, [expected.kavel], { stdio: 'inherit' });
  execFileSync(moravExpected, [site, pages], { stdio: 'inherit' });

  await withSite(site, async ({ address, browser, server, url }) => {
    const listed = listedFiles();
    checkEveryFileListed(listed);
    await checkCompressedCopies(address, listed);
    await registersAfterLoad(browser, url);
    await firstVisit(browser, url, listed);
    await checkInstallable(browser, url);

    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await assert.rejects(get(address, 'index.html', 'identity'), { code: 'ECONNREFUSED' }, 'the server stopped');
    await checkOffline(browser, url, expected);
    await checkNewBuild(browser, address, listed);
  }, { requires: [...kPages, kServiceWorker], profileParent: scratch });
});
