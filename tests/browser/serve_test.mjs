// SPDX-License-Identifier: GPL-2.0-or-later
// The static server of ./run web and of the browser tests: a request names a file inside the
// site's folder or nothing, however its path is spelt or its links lead, only a regular file
// is read, and only GET and HEAD are served, each file with its type, length and version; an
// error is answered by its kind, and a shortage of descriptors answered all the same; its
// command line takes a site folder and a port from 1 to 65535, or none for a free one.
// Usage: node serve_test.mjs SCRATCH_DIR
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { fileOf, serve } from '../../web/serve.mjs';
import { main } from './browser.mjs';

const scratch = path.resolve(process.argv[2] || 'serve_test.scratch');
const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const kUsage = 'usage: node serve.mjs SITE_FOLDER [PORT] (the folder with index.html; ' +
  'a port from 1 to 65535, else a free one)';
const kStopLimitMs = 10000;  // a server that should have refused its command line is stopped
const kAnswerLimitMs = 10000;  // a request still unanswered then has hung
const kManyRequests = 200;  // at once, far more than the server's descriptors
const kResets = new Set(['ECONNRESET', 'EPIPE']);  // a connection the server could not take
const kModified = new Date(Date.UTC(2026, 0, 2, 3, 4, 5));
const kLongSize = 8 << 20;  // far more than a connection takes at once
const kBrokenDownloads = 20;
const kPollMs = 50;
const kFileThreads = 4;  // node's threads for the file system, all held by a blocking open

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

// One request on a connection of its own, its path sent as spelt: the answer's status, headers
// and body.
function ask(port, method, url, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, method, path: url, headers, agent: false },
                                 (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString(),
        bytes: Buffer.concat(chunks),
      }));
    });
    request.setTimeout(kAnswerLimitMs, () => {
      request.destroy(new Error(`no answer to ${method} ${url} within ${kAnswerLimitMs} ms`));
    });
    request.on('error', reject);
    request.end();
  });
}

async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// A file system whose every open fails with an error of this code.
function failing(code) {
  const fail = () => {
    throw Object.assign(new Error(`${code}: as the test asks`), { code });
  };
  return { open: async () => fail(), openSync: fail };
}

async function checkErrorAnswers(site) {
  // The file system's error and the answer's status and Retry-After.
  const cases = [
    ['EMFILE', 503, '1'],
    ['ENFILE', 503, '1'],
    ['EAGAIN', 503, '1'],
    ['ENOENT', 404, undefined],
    ['EACCES', 403, undefined],
    ['EIO', 500, undefined],
    ['ENOMEM', 500, undefined],
  ];
  await Promise.all(cases.map(async ([code, status, retryAfter]) => {
    const server = await serve(site, 0, { fileSystem: failing(code) });
    try {
      const answer = await ask(server.address().port, 'GET', '/');
      assert.deepEqual([answer.status, answer.headers['retry-after']], [status, retryAfter], code);
    } finally {
      server.close();
    }
  }));
}

// Under a limit of 64 descriptors, 200 requests at once: a connection the server could not
// take is reset, and every one it takes is answered with the file, none with a refusal.
async function checkFewDescriptors(site) {
  const child = spawn('sh', ['-c', 'ulimit -n 64 && exec "$0" "$@"', process.execPath, serveScript, site],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    let printed = '';
    for await (const chunk of child.stdout) {
      printed += chunk;
      if (printed.includes('\n')) break;
    }
    const port = Number(printed.match(/^http:\/\/127\.0\.0\.1:([0-9]+)\//)?.[1]);
    assert.ok(port > 0, `no address printed: ${JSON.stringify(printed)}`);
    const outcome = (answer) => (answer.status === 200 && answer.body === 'index' ? 'the file'
      : `${answer.status} ${answer.body.trim()}`);
    const outcomes = await Promise.all(Array.from({ length: kManyRequests }, () => ask(port, 'GET', '/index.html')
      .then(outcome, (error) => (kResets.has(error.code) ? 'reset' : error.message))));
    const others = {};
    for (const each of outcomes.filter((outcome) => outcome !== 'the file' && outcome !== 'reset')) {
      others[each] = (others[each] ?? 0) + 1;
    }
    assert.deepEqual(others, {}, `answers to ${kManyRequests} requests at once: ${JSON.stringify(others)}`);
    assert.ok(outcomes.includes('the file'), 'no request answered');
    assert.equal(outcome(await ask(port, 'GET', '/index.html')), 'the file', 'a request after them');
  } finally {
    child.kill();
  }
}

// The answers' headers: each file's type and length, also to HEAD and never in chunks, no type
// guessed, and a version that a client's copy is revalidated against; the methods allowed.
async function checkHeaders(port, site) {
  const index = path.join(site, 'index.html');
  fs.utimesSync(index, kModified, kModified);
  const tag = (await ask(port, 'GET', '/')).headers.etag;
  assert.match(tag ?? '', /^(W\/)?"[^"]+"$/, 'the tag of /');
  const kDate = kModified.toUTCString();
  const kEarlier = new Date(kModified.getTime() - 1000).toUTCString();
  const kIndex = {
    'content-type': 'text/html; charset=utf-8', 'content-length': '5', 'transfer-encoding': undefined,
    'x-content-type-options': 'nosniff', 'cache-control': 'no-cache', etag: tag, 'last-modified': kDate,
  };
  const kUnchanged = {
    'content-length': undefined, 'x-content-type-options': 'nosniff', etag: tag, 'last-modified': kDate,
  };
  const kText = { 'content-type': 'text/plain; charset=utf-8', 'x-content-type-options': 'nosniff' };
  const kAllow = { allow: 'GET, HEAD, OPTIONS', 'x-content-type-options': 'nosniff' };
  // A request's method, path and headers; the answer's status, headers (undefined: none) and body.
  const cases = [
    ['GET', '/', {}, 200, kIndex, 'index'],
    ['HEAD', '/', {}, 200, kIndex, ''],
    ['GET', '/program.wasm', {}, 200, { 'content-type': 'application/wasm', 'content-length': '4' }, '\0asm'],
    ['GET', '/empty.css', {}, 200, { 'content-type': 'text/css; charset=utf-8', 'content-length': '0' }, ''],
    ['GET', '/data.unknown', {}, 200, { 'content-type': 'application/octet-stream' }, 'data'],
    ['GET', '/app.webmanifest', {}, 200, { 'content-type': 'application/manifest+json' }, '{}'],
    ['GET', '/', { 'if-none-match': tag }, 304, kUnchanged, ''],
    ['HEAD', '/', { 'if-none-match': tag }, 304, kUnchanged, ''],
    ['GET', '/', { 'if-none-match': `"other", ${tag}` }, 304, kUnchanged, ''],
    ['GET', '/', { 'if-none-match': tag.replace(/^W\//, '') }, 304, kUnchanged, ''],
    ['GET', '/', { 'if-none-match': '*' }, 304, kUnchanged, ''],
    ['GET', '/', { 'if-none-match': '"other"' }, 200, kIndex, 'index'],
    ['GET', '/', { 'if-modified-since': kDate }, 304, kUnchanged, ''],
    ['GET', '/', { 'if-modified-since': kEarlier }, 200, kIndex, 'index'],
    ['GET', '/', { 'if-modified-since': 'yesterday' }, 200, kIndex, 'index'],
    // a tag, where the client sends one, decides over a date
    ['GET', '/', { 'if-none-match': '"other"', 'if-modified-since': kDate }, 200, kIndex, 'index'],
    ['GET', '/missing.html', {}, 404, kText, 'not found\n'],
    ['GET', '/sub', {}, 301, { location: './sub/' }, 'moved to ./sub/\n'],
    ['GET', '/sub?scale=nearest', {}, 301, { location: './sub/?scale=nearest' }, 'moved to ./sub/?scale=nearest\n'],
    ['POST', '/', {}, 405, { ...kAllow, ...kText }, 'only GET, HEAD and OPTIONS\n'],
    ['DELETE', '/missing.html', {}, 405, kAllow, 'only GET, HEAD and OPTIONS\n'],
    ['OPTIONS', '/', {}, 204, kAllow, ''],
    ['OPTIONS', '*', {}, 204, kAllow, ''],
  ];
  for (const [method, url, headers, status, answerHeaders, body] of cases) {
    const answer = await ask(port, method, url, headers);
    const request = `${method} ${url} ${JSON.stringify(headers)}`;
    const shown = Object.fromEntries(Object.keys(answerHeaders).map((name) => [name, answer.headers[name]]));
    assert.deepEqual([answer.status, shown, answer.body], [status, answerHeaders, body], request);
  }

  // A file written again is another version, and the client's copy is no longer current.
  fs.writeFileSync(index, 'index, written again');
  const again = await ask(port, 'GET', '/', { 'if-none-match': tag, 'if-modified-since': kDate });
  assert.deepEqual([again.status, again.body], [200, 'index, written again'], 'GET / written again');
  assert.notEqual(again.headers.etag, tag, 'the tag of / written again');
  fs.writeFileSync(index, 'index');

  // A long file whole, and downloads of it broken off leave no descriptor open.
  const long = await ask(port, 'GET', '/long.bin');
  assert.deepEqual([long.status, long.headers['content-length'], long.body.length],
                   [200, String(kLongSize), kLongSize], 'GET /long.bin');
  const descriptors = () => fs.readdirSync('/proc/self/fd').length;
  const before = descriptors();
  for (let download = 0; download < kBrokenDownloads; download += 1) {
    await new Promise((resolve) => {
      const request = http.get({ host: '127.0.0.1', port, path: '/long.bin', agent: false }, (response) => {
        response.once('data', () => {
          request.destroy();
          resolve();
        });
      });
      request.on('error', resolve);
    });
  }
  for (let waitedMs = 0; descriptors() > before && waitedMs < kAnswerLimitMs; waitedMs += kPollMs) {
    await new Promise((resolve) => setTimeout(resolve, kPollMs));
  }
  assert.ok(descriptors() <= before,
            `${descriptors()} descriptors open after ${kBrokenDownloads} broken downloads, ${before} before`);
}

const kDecoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

// A site's files with the compressed copies its build writes beside them: each request is sent
// the smallest copy it accepts, with its coding, its own length and version, and the answers
// say that they vary by the codings accepted; what is sent decodes to the file.
async function checkCompressedCopies(port, site) {
  const text = 'function chart() { return "physical, sensitivity, intellectual"; }\n'.repeat(200);
  const write = (name, bytes) => fs.writeFileSync(path.join(site, name), bytes);
  const kSlow = { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } };
  for (const name of ['chart.js', 'chart.wasm', 'chart.3f2a9c1d07e4b5a6.js']) {
    write(name, text);
    write(`${name}.br`, zlib.brotliCompressSync(text, kSlow));
    write(`${name}.gz`, zlib.gzipSync(text));
  }
  write('only_gzip.css', text);
  write('only_gzip.css.gz', zlib.gzipSync(text));
  write('tiny.html', 'a');  // its copies are longer than the file itself
  write('tiny.html.br', zlib.brotliCompressSync('a'));
  write('tiny.html.gz', zlib.gzipSync('a'));
  write('stale.js', text);  // its copy is of an earlier version, which the file replaced
  write('stale.js.gz', zlib.gzipSync('an earlier version'));
  fs.utimesSync(path.join(site, 'stale.js.gz'), kModified, kModified);
  write('picture.png', text);  // no coding for what the build does not compress
  write('picture.png.gz', zlib.gzipSync(text));
  fs.mkdirSync(path.join(site, 'folder.js.br'));
  write('folder.js', text);
  // The path, the request's Accept-Encoding, and the answer's coding (none: the file as it is).
  const cases = [
    ['/chart.js', 'gzip, deflate, br', 'br'],
    ['/chart.js', 'br;q=1.0, gzip;q=0.8', 'br'],
    ['/chart.js', 'gzip', 'gzip'],
    ['/chart.js', 'GZIP', 'gzip'],
    ['/chart.js', 'gzip, br;q=0', 'gzip'],
    ['/chart.js', '*', 'br'],
    ['/chart.js', 'deflate', undefined],
    ['/chart.js', 'identity', undefined],
    ['/chart.js', '*;q=0, identity', undefined],
    ['/chart.js', undefined, undefined],
    ['/chart.wasm', 'gzip, br', 'br'],
    ['/chart.3f2a9c1d07e4b5a6.js', 'br', 'br'],
    ['/only_gzip.css', 'gzip, br', 'gzip'],
    ['/tiny.html', 'gzip, br', undefined],
    ['/stale.js', 'gzip', undefined],
    ['/picture.png', 'gzip', undefined],
    ['/folder.js', 'br', undefined],
  ];
  const tags = new Map();
  for (const [url, accepted, encoding] of cases) {
    const request = `GET ${url} accepting ${JSON.stringify(accepted)}`;
    const answer = await ask(port, 'GET', url, accepted === undefined ? {} : { 'accept-encoding': accepted });
    const file = fs.readFileSync(path.join(site, url));
    const compressible = !url.endsWith('.png');
    assert.deepEqual(
      [answer.status, answer.headers['content-encoding'], answer.headers.vary, answer.headers['content-length']],
      [200, encoding, compressible ? 'Accept-Encoding' : undefined, String(answer.bytes.length)], request);
    const decoded = encoding === undefined ? answer.bytes : kDecoders[encoding](answer.bytes);
    assert.ok(decoded.equals(file), `${request}: what is sent does not decode to the file`);
    tags.set(`${url} ${encoding}`, answer.headers.etag);
  }
  const chartTags = ['br', 'gzip', undefined].map((encoding) => tags.get(`/chart.js ${encoding}`));
  assert.equal(new Set(chartTags).size, 3, `one tag for two codings of /chart.js: ${chartTags}`);

  // A copy kept by a client is revalidated as that copy: the same coding accepted, not another.
  const brotliTag = tags.get('/chart.js br');
  const revalidated = [
    ['br', 304, undefined],
    ['gzip', 200, 'gzip'],
  ];
  for (const [accepted, status, encoding] of revalidated) {
    const answer = await ask(port, 'GET', '/chart.js', { 'accept-encoding': accepted, 'if-none-match': brotliTag });
    assert.deepEqual([answer.status, answer.headers['content-encoding'], answer.headers.vary],
                     [status, encoding, 'Accept-Encoding'], `GET /chart.js accepting ${accepted} with the br tag`);
  }

  // Kept for long only what is named by its hash, which a new version never takes.
  const cached = [
    ['/chart.3f2a9c1d07e4b5a6.js', 'public, max-age=31536000, immutable'],
    ['/chart.js', 'no-cache'],
    ['/tiny.html', 'no-cache'],
    ['/picture.png', 'no-cache'],
  ];
  for (const [url, cacheControl] of cached) {
    assert.equal((await ask(port, 'GET', url, { 'accept-encoding': 'br' })).headers['cache-control'], cacheControl, url);
  }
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
  fs.writeFileSync(path.join(site, 'program.wasm'), '\0asm');
  fs.writeFileSync(path.join(site, 'empty.css'), '');
  fs.writeFileSync(path.join(site, 'data.unknown'), 'data');
  fs.writeFileSync(path.join(site, 'app.webmanifest'), '{}');
  fs.writeFileSync(path.join(site, 'long.bin'), Buffer.alloc(kLongSize, 'x'));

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
  await checkErrorAnswers(site);
  await checkFewDescriptors(site);

  fs.symlinkSync('index.html', path.join(site, 'inner.html'));
  fs.symlinkSync('../index.html', path.join(site, 'sub', 'back.html'));
  fs.symlinkSync('..', path.join(site, 'up'));
  fs.symlinkSync('../secret.txt', path.join(site, 'outside.txt'));
  fs.symlinkSync(path.join(scratch, 'secret.txt'), path.join(site, 'outside_by_full_path.txt'));
  fs.symlinkSync('/', path.join(site, 'root'));
  fs.symlinkSync('/proc/self/environ', path.join(site, 'environ'));
  fs.symlinkSync('/dev/zero', path.join(site, 'zero'));
  fs.symlinkSync('loop', path.join(site, 'loop'));
  assert.equal(spawnSync('mkfifo', [path.join(site, 'fifo')]).status, 0, 'mkfifo');

  const server = await serve(site, 0);
  try {
    const port = server.address().port;
    const fifoRequests = Array.from({ length: kFileThreads + 1 }, () => ['GET', '/fifo', 404]);
    // A request's method and path, sent as spelt, and the answer's status and, where given, body.
    const answers = [
      ['GET', '/', 200, 'index'],
      ['GET', '/sub/', 200, 'sub index'],
      ['GET', '/sub/%2E%2E%2F..%2Fsecret.txt', 404],
      ['GET', '/%2e%2e/secret.txt', 404],
      ['GET', '/missing.html', 404],
      ['POST', '/', 405],
      // a link is followed while it stays inside the site
      ['GET', '/inner.html', 200, 'index'],
      ['GET', '/sub/back.html', 200, 'index'],
      ['GET', '/up/secret.txt', 404],
      ['GET', '/outside.txt', 404],
      ['GET', '/outside_by_full_path.txt', 404],
      ['GET', '/root/etc/hostname', 404],
      ['GET', '/environ', 404],
      ['GET', '/zero', 404],
      ['GET', '/loop', 404],
      // a pipe is never waited on, however many ask for it at once
      ...fifoRequests,
    ];
    const got = await Promise.allSettled(answers.map(([method, url]) => ask(port, method, url)));
    answers.forEach(([method, url, status, body], index) => {
      const { value, reason } = got[index];
      assert.equal(value?.status ?? reason.message, status, `${method} ${url}`);
      if (body !== undefined) assert.equal(value.body, body, `${method} ${url}`);
    });
    assert.equal((await ask(port, 'GET', '/')).body, 'index', 'GET / after the pipe');
    await checkHeaders(port, site);
    await checkCompressedCopies(port, site);
  } finally {
    server.close();
  }
});
