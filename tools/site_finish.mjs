// SPDX-License-Identifier: GPL-2.0-or-later
// node tools/site_finish.mjs SITE_FOLDER SERVICE_WORKER FILE...: the last step of the site's
// build, once every file of it is in SITE_FOLDER. Writes the service worker there with the
// list of the site's files (FILE..., as the build lists them) and a hash of them all, so that
// a new build is a new set for the browser to keep; then beside each page, style, script and
// program a .br and a .gz of it, for the server to send in place of the file.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const kServiceWorker = 'service_worker.js';
const kCompressed = new Set(['.html', '.css', '.js', '.wasm']);
const kVersionLength = 16;  // hex digits of the hash: far more builds than a site will see

const [folder, template, ...files] = process.argv.slice(2);
if (!folder || !template || files.length === 0) {
  console.error('usage: node site_finish.mjs SITE_FOLDER SERVICE_WORKER FILE...');
  process.exit(2);
}

const hash = crypto.createHash('sha256');
const templateText = fs.readFileSync(template, 'utf8');
hash.update(templateText);
for (const file of files) {
  hash.update(`\0${file}\0`);
  hash.update(fs.readFileSync(path.join(folder, file)));
}
const version = hash.digest('hex').slice(0, kVersionLength);

const kStrict = "'use strict';\n";
if (!templateText.includes(kStrict)) throw new Error(`${template} has no ${JSON.stringify(kStrict)}`);
const listed = `const kSiteVersion = ${JSON.stringify(version)};\n` +
  `const kSiteFiles = ${JSON.stringify(files, null, 1).replace(/\n\s*/g, ' ')};\n`;
fs.writeFileSync(path.join(folder, kServiceWorker), templateText.replace(kStrict, kStrict + listed));

for (const file of [...files, kServiceWorker].filter((each) => kCompressed.has(path.extname(each)))) {
  const bytes = fs.readFileSync(path.join(folder, file));
  const brotli = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  fs.writeFileSync(path.join(folder, `${file}.br`), brotli);
  fs.writeFileSync(path.join(folder, `${file}.gz`), zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION }));
}
