// The static server of ./run web and of the browser tests: a request names a file inside the
// site's folder or nothing, however its path is spelt, and only GET and HEAD are served; its
// command line takes a site folder and a port from 1 to 65535, or none for a free one.
// Usage: node serve_test.mjs SCRATCH_DIR
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { fileOf, serve } from '../../web/serve.mjs';
import { main } from './browser.mjs';

const scratch = path.resolve(process.argv[2] || 'serve_test.scratch');
const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const kUsage = 'usage: node serve.mjs SITE_FOLDER [PORT] (the folder with index.html; ' +
  'a port from 1 to 65535, else a free one)';
const kStopLimitMs = 10000;  // a server that should have refused its command line is stopped

// What the command prints on standard output until its second line, or until it ends or is
// stopped; the server is stopped then.
async function firstLines(words) {
  const child = spawn(process.execPath, [serveScript, ...words], { stdio: ['ignore', 'pipe', 'inherit'] });
  const stop = setTimeout(() => child.kill(), kStopLimitMs);
  let printed = '';
  for await (const chunk of child.stdout) {
    printed += chunk;
    if (printed.split('\n').length > 2) break;
  }
  clearTimeout(stop);
  child.kill();
  return printed;
}

async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

async function checkCommandLine(site) {
  const kNotPort = (text) => `the port must be a number from 1 to 65535, not ${JSON.stringify(text)}`;
  const refused = [
    [[], 'no site folder given'],
    [[scratch], `no index.html in ${scratch}`],
    [[site, 'abc'], kNotPort('abc')],
    [[site, '0x4714'], kNotPort('0x4714')],
    [[site, '1e4'], kNotPort('1e4')],
    [[site, ' '], kNotPort(' ')],
    [[site, ''], kNotPort('')],
    [[site, '0'], kNotPort('0')],
    [[site, '65536'], kNotPort('65536')],
    [[site, '-80'], kNotPort('-80')],
    [[site, '080'], kNotPort('080')],
    [[site, '8080', 'extra'], 'one port at most, not also "extra"'],
    [[site, '8080', '8081', '--help'], 'one port at most, not also "8081" "--help"'],
  ];
  for (const [words, complaint] of refused) {
    const run = spawnSync(process.execPath, [serveScript, ...words], { encoding: 'utf8', timeout: kStopLimitMs });
    assert.deepEqual([run.status, run.stdout, run.stderr], [2, '', `serve: ${complaint}\n${kUsage}\n`],
                     `serve.mjs ${words.map((word) => JSON.stringify(word)).join(' ')}`);
  }
  assert.match(await firstLines([site]), /^http:\/\/127\.0\.0\.1:[0-9]+\/\nCtrl\+C stops the server\.\n$/);
  const port = await freePort();
  assert.equal(await firstLines([site, String(port)]), `http://127.0.0.1:${port}/\nCtrl+C stops the server.\n`);
}

main(async () => {
  fs.rmSync(scratch, { recursive: true, force: true });
  const site = path.join(scratch, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), 'index');
  fs.writeFileSync(path.join(site, 'sub', 'index.html'), 'sub index');
  fs.writeFileSync(path.join(scratch, 'secret.txt'), 'outside');

  const cases = [
    ['/', 'index.html'],
    ['/index.html', 'index.html'],
    ['/sub/', 'sub/index.html'],
    ['/sub/../index.html', 'index.html'],
    ['/index.html?scale=nearest', 'index.html'],
    ['/../secret.txt', 'secret.txt'],  // the address's own dot segments stop at its root
    ['/%2e%2e/secret.txt', 'secret.txt'],
    ['/sub/%2E%2E%2F..%2Fsecret.txt', null],
    ['/..%5csecret.txt', 'site/..\\secret.txt'],  // a backslash is a name's character here
    ['/index.html%00.png', null],
    ['/%E0%A4%A', null],  // not UTF-8
  ];
  for (const [url, expected] of cases) {
    const wanted = expected === null ? null
      : expected.startsWith('site/') ? path.join(scratch, expected) : path.join(site, expected);
    assert.equal(fileOf(site, url), wanted, url);
  }

  await checkCommandLine(site);

  const server = await serve(site, 0);
  try {
    const base = `http://127.0.0.1:${server.address().port}`;
    const got = async (url, options) => {
      const response = await fetch(base + url, options);
      return [response.status, await response.text()];
    };
    assert.deepEqual(await got('/'), [200, 'index']);
    assert.deepEqual(await got('/sub/'), [200, 'sub index']);
    assert.deepEqual((await got('/sub/%2E%2E%2F..%2Fsecret.txt'))[0], 404);
    assert.deepEqual((await got('/%2e%2e/secret.txt'))[0], 404);
    assert.deepEqual((await got('/missing.html'))[0], 404);
    assert.deepEqual((await got('/', { method: 'POST', body: 'x' }))[0], 405);
  } finally {
    server.close();
  }
});
