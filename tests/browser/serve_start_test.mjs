// SPDX-License-Identifier: GPL-2.0-or-later
// The static server started as a program serves and prints its address wherever it lies:
// in a folder whose name holds a space or an accented letter, and through a link to it.
// Usage: node serve_start_test.mjs SCRATCH_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { kWaitLimitMs, main } from './browser.mjs';

const scratch = path.resolve(process.argv[2] || 'serve_start_test.scratch');
const webDir = fileURLToPath(new URL('../../web/', import.meta.url));

// The first line the server prints, with the server still running; a server that ends
// first fails the case.
function startServer(script, site) {
  const child = spawn(process.execPath, [script, site], { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let output = '';
    let errors = '';
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error(`${script} printed no address in ${kWaitLimitMs} ms`));
    }, kWaitLimitMs);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const end = output.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve({ child, address: output.slice(0, end) });
      }
    });
    child.stderr.on('data', (chunk) => { errors += chunk; });
    child.on('exit', (status) => {
      clearTimeout(timer);
      reject(new Error(`${script} ended with status ${status} before printing an address` +
        (errors ? `: ${errors.trim()}` : '')));
    });
  });
}

main(async () => {
  fs.rmSync(scratch, { recursive: true, force: true });
  const site = path.join(scratch, 'site');
  fs.mkdirSync(site, { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), 'index');
  const oddFolder = path.join(scratch, 'a folder, é', 'web');
  fs.cpSync(webDir, oddFolder, { recursive: true });
  fs.symlinkSync(path.join(webDir, 'serve.mjs'), path.join(scratch, 'linked serve.mjs'));
  fs.symlinkSync(webDir, path.join(scratch, 'linked web'));

  const cases = [
    ['the project\'s own', path.join(webDir, 'serve.mjs')],
    ['in a folder with a space and an accented letter', path.join(oddFolder, 'serve.mjs')],
    ['through a link to the script', path.join(scratch, 'linked serve.mjs')],
    ['through a link to its folder', path.join(scratch, 'linked web', 'serve.mjs')],
  ];
  for (const [name, script] of cases) {
    const { child, address } = await startServer(script, site);
    try {
      assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/$/, name);
      const response = await fetch(address);
      assert.deepEqual([response.status, await response.text()], [200, 'index'], name);
    } finally {
      child.removeAllListeners('exit');
      child.kill();
    }
  }
});
