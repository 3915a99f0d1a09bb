// The static server of ./run web and of the browser tests: a request names a file inside the
// site's folder or nothing, however its path is spelt, and only GET and HEAD are served.
// Usage: node serve_test.mjs SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileOf, serve } from '../../web/serve.mjs';
import { main } from './browser.mjs';

const scratch = path.resolve(process.argv[2] || 'serve_test.scratch');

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
