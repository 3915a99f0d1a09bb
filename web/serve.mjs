// SPDX-License-Identifier: GPL-2.0-or-later
// Serves a folder as a static site on 127.0.0.1, offline: node's own HTTP server, nothing
// else. Usage: node serve.mjs FOLDER [PORT]; no port takes a free one. Prints the address on
// the first line of standard output once the server listens.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// The files the site's build compresses, and the copies it writes beside each, in the order
// a tie between their lengths is settled.
const kCompressible = new Set(['.html', '.css', '.js', '.mjs', '.wasm']);
const kEncodings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

// The codings a request's Accept-Encoding takes: none named is the file as it is.
function acceptedEncodings(header) {
  const weights = new Map();
  for (const part of (header ?? '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = parameters.map((each) => each.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    weights.set(name, q ? Number(q[1]) : 1);
  }
  return kEncodings.filter(({ name }) => (weights.get(name) ?? weights.get('*') ?? 0) > 0);
}

// A name with a hash in it (icon.3f2a9c1d07.png) is never written again under that name: it
// may be kept for long. Any other file is revalidated on every use.
const kHashNamed = /[.-][0-9a-f]{8,}\.[a-z0-9]+$/i;
const kLongCache = 'public, max-age=31536000, immutable';
const kShortCache = 'no-cache';

// The file a request names inside the folder, or null: no path leaves the folder.
export function fileOf(root, url) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (pathname.includes('\0')) return null;
  const file = path.resolve(root, '.' + (pathname.endsWith('/') ? pathname + 'index.html' : pathname));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

const kUsage = 'usage: node serve.mjs SITE_FOLDER [PORT] (the folder with index.html; ' +
  'a port from 1 to 65535, else a free one)';

// The port a command line names, 0 (a free one) for none, null for no port: decimal digits
// only, as a shell user writes them.
export function portOf(text) {
  if (text === undefined) return 0;
  const port = /^[1-9][0-9]{0,4}$/.test(text) ? Number(text) : 0;
  return port >= 1 && port <= 65535 ? port : null;
}

// What is wrong with a command line, or null.
function mistakeOf(folder, port, extra) {
  if (!folder) return 'no site folder given';
  if (!fs.existsSync(path.join(folder, 'index.html'))) return `no index.html in ${folder}`;
  if (portOf(port) === null) return `the port must be a number from 1 to 65535, not ${JSON.stringify(port)}`;
  if (extra.length > 0) return `one port at most, not also ${extra.map((word) => JSON.stringify(word)).join(' ')}`;
  return null;
}

// Opened without waiting: a pipe or a device would hold one of the few threads of the file
// system, and with it every later request, until something wrote to it.
const kOpenFlags = fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW;

// Errors of the file system by their answers: a shortage passes, and the same request may be
// answered a moment later; any other error than these is the server's own.
const kShortages = new Set(['EMFILE', 'ENFILE', 'EAGAIN']);
const kMissing = new Set(['ENOENT', 'ENOTDIR', 'ENAMETOOLONG', 'ELOOP']);
const kForbidden = new Set(['EACCES', 'EPERM']);
const kRetryAfterSeconds = 1;
// The waits before opening again when descriptors run short: they come free as answers end.
const kOpenRetriesMs = [10, 20, 40, 80, 160, 320, 640];

// A few descriptors held on /dev/null for files to take when all the others are in use: else
// the connections waiting for their files could hold every one, and none would be answered.
const kReserveSize = 4;
const reserve = [];

function refillReserve() {
  try {
    while (reserve.length < kReserveSize) reserve.push(fs.openSync('/dev/null', fs.constants.O_RDONLY));
  } catch {
    // filled again when the next file is closed
  }
}

const kFileSystem = { open: promisify(fs.open), openSync: fs.openSync };
const fileStatus = promisify(fs.fstat);

// Closed at once, and its place taken back for the reserve before a connection can take it.
function closeFile(fd) {
  fs.closeSync(fd);
  refillReserve();
}

// A descriptor for the file: in a shortage, one of the reserve's, else again a moment later.
async function openPatiently(fileSystem, file) {
  for (let attempt = 0; ; attempt += 1) {
    try {
      return await fileSystem.open(file, kOpenFlags);
    } catch (error) {
      if (!kShortages.has(error.code)) throw error;
      if (reserve.length > 0) {
        fs.closeSync(reserve.pop());
        try {
          return fileSystem.openSync(file, kOpenFlags);
        } catch (reserveError) {
          refillReserve();
          if (!kShortages.has(reserveError.code)) throw reserveError;
        }
      }
      if (attempt === kOpenRetriesMs.length) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, kOpenRetriesMs[attempt]));
  }
}

// The file at a path, opened, and its status; null where the path leads out of the folder,
// through a link or not. The status is the opened file's own, whatever the path leads to later.
async function openInside(realRoot, file, fileSystem) {
  const real = await fs.promises.realpath(file);
  if (!real.startsWith(realRoot.endsWith(path.sep) ? realRoot : realRoot + path.sep)) return null;
  const fd = await openPatiently(fileSystem, real);
  try {
    return { fd, status: await fileStatus(fd, { bigint: true }) };
  } catch (error) {
    closeFile(fd);
    throw error;
  }
}

// A version of the file for caches, changed by any write to it.
function tagOf(status) {
  return `W/"${status.size.toString(16)}-${status.mtimeNs.toString(16)}"`;
}

// Whether the copy a client revalidates is the file's version: its tags decide where it sends
// them, else its date, which has whole seconds.
function unchanged(headers, tag, modifiedMs) {
  const tags = headers['if-none-match'];
  if (tags !== undefined) {
    const opaque = (each) => each.trim().replace(/^W\//, '');
    return tags.trim() === '*' || tags.split(',').some((each) => opaque(each) === opaque(tag));
  }
  const since = Date.parse(headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(modifiedMs / 1000) * 1000 <= since;
}

// The file's descriptor is closed by the stream once no read is pending, and the same way as
// every other.
const kStreamFileSystem = {
  open: fs.open, read: fs.read,
  close: (fd, done) => {
    closeFile(fd);
    done(null);
  },
};

// Every compressed copy of the file the request takes, opened beside the file itself, not
// after it: [{ fd, status, encoding }]. A copy that is not there, or not to be had now, is
// none: the file itself is as good an answer.
async function copiesOf(realRoot, file, headers, fileSystem) {
  const copies = await Promise.all(acceptedEncodings(headers['accept-encoding']).map(async (encoding) => {
    try {
      const copy = await openInside(realRoot, file + encoding.suffix, fileSystem);
      return copy === null ? null : { ...copy, encoding: encoding.name };
    } catch {
      return null;
    }
  }));
  return copies.filter((copy) => copy !== null);
}

// The smallest of the copies that stands for the file, or null; the others are closed. A copy
// is a regular file of the folder, written after the file, else it is taken for a stale one.
function smallestCopy(copies, original) {
  let best = null;
  for (const copy of copies) {
    const { status } = copy;
    const fits = status.isFile() && status.mtimeNs >= original.mtimeNs &&
      status.size < (best?.status.size ?? original.size);
    if (!fits) {
      closeFile(copy.fd);
      continue;
    }
    if (best !== null) closeFile(best.fd);
    best = copy;
  }
  return best;
}

const kAllowed = 'GET, HEAD, OPTIONS';
const kWholeReadBytes = 4n << 20n;
// On every answer: a browser takes each file for the type it is sent as, never guessing.
const kEveryAnswer = { 'X-Content-Type-Options': 'nosniff' };

function answerText(response, status, text, headers = {}) {
  response.writeHead(status, {
    ...kEveryAnswer, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text),
    ...headers,
  });
  response.end(text);
}

function answerError(response, error) {
  if (kShortages.has(error.code)) {
    answerText(response, 503, 'too busy for now: try again\n', { 'Retry-After': String(kRetryAfterSeconds) });
  } else if (kMissing.has(error.code)) {
    answerText(response, 404, 'not found\n');
  } else if (kForbidden.has(error.code)) {
    answerText(response, 403, 'not readable\n');
  } else {
    console.error(`serve: ${error.message}`);
    answerText(response, 500, 'could not read the file\n');
  }
}

// The server of a folder. `fileSystem` opens files as fs.open and fs.openSync do, the first
// giving a promise: tests put errors there.
export function serve(folder, port = 0, { fileSystem = kFileSystem } = {}) {
  const root = path.resolve(folder);
  const realRoot = fs.realpathSync(root);
  refillReserve();
  const answer = async (request, response) => {
    if (request.method === 'OPTIONS') {
      response.writeHead(204, { ...kEveryAnswer, Allow: kAllowed }).end();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answerText(response, 405, 'only GET, HEAD and OPTIONS\n', { Allow: kAllowed });
      return;
    }
    const file = fileOf(root, request.url);
    const compressible = file !== null && kCompressible.has(path.extname(file));
    const copies = compressible ? copiesOf(realRoot, file, request.headers, fileSystem) : Promise.resolve([]);
    let opened = null;
    try {
      opened = file === null ? null : await openInside(realRoot, file, fileSystem);
    } catch (error) {
      for (const copy of await copies) closeFile(copy.fd);
      answerError(response, error);
      return;
    }
    if (opened === null || !opened.status.isFile()) {
      for (const copy of await copies) closeFile(copy.fd);
      if (opened !== null) closeFile(opened.fd);
      if (opened?.status.isDirectory()) {
        // relative, so that no name of the folder's can be taken for another site or a scheme
        const { pathname, search } = new URL(request.url, 'http://localhost');
        const location = `./${pathname.slice(pathname.lastIndexOf('/') + 1)}/${search}`;
        answerText(response, 301, `moved to ${location}\n`, { Location: location });
      } else {
        answerText(response, 404, 'not found\n');
      }
      return;
    }
    const copy = smallestCopy(await copies, opened.status);
    if (copy !== null) closeFile(opened.fd);
    const { fd, status } = copy ?? opened;
    const modifiedMs = Number(status.mtimeMs);
    const version = {
      'Cache-Control': kHashNamed.test(path.basename(file)) ? kLongCache : kShortCache,
      ETag: copy === null ? tagOf(status) : tagOf(status).replace(/"$/, `-${copy.encoding}"`),
      'Last-Modified': new Date(modifiedMs).toUTCString(),
      ...(compressible ? { Vary: 'Accept-Encoding' } : {}),
    };
    if (unchanged(request.headers, version.ETag, modifiedMs)) {
      closeFile(fd);
      response.writeHead(304, { ...kEveryAnswer, ...version }).end();
      return;
    }
    response.writeHead(200, {
      ...kEveryAnswer, ...version, 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      ...(copy === null ? {} : { 'Content-Encoding': copy.encoding }),
      'Content-Length': String(status.size),
    });
    if (request.method === 'HEAD' || status.size === 0n) {
      closeFile(fd);
      response.end();
      return;
    }
    // A site's files in one read each, without a stream's turns; a file cut short meanwhile
    // ends the answer as broken rather than short of its length.
    if (status.size <= kWholeReadBytes) {
      const bytes = Buffer.allocUnsafe(Number(status.size));
      fs.read(fd, bytes, 0, bytes.length, 0, (error, count) => {
        closeFile(fd);
        if (error || count !== bytes.length) {
          if (error) console.error(`serve: ${file}: ${error.message}`);
          response.destroy();
          return;
        }
        response.end(bytes);
      });
      return;
    }
    // no more than the length sent, should the file grow meanwhile
    const body = fs.createReadStream(null, { fd, start: 0, end: Number(status.size) - 1, fs: kStreamFileSystem });
    pipeline(body, response, (error) => {
      if (error && error.code !== 'ERR_STREAM_PREMATURE_CLOSE') console.error(`serve: ${file}: ${error.message}`);
    });
  };
  const server = http.createServer((request, response) => {
    answer(request, response).catch((error) => {
      console.error(`serve: ${request.url}: ${error.stack}`);
      if (response.headersSent) response.destroy();
      else answerText(response, 500, 'the server failed\n');
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      // Once listening, a connection that could not be taken (no descriptor left) is the
      // client's loss only: the server goes on.
      server.off('error', reject);
      server.on('error', (error) => console.error(`serve: ${error.message}`));
      resolve(server);
    });
  });
}

// Started as the program, however its path is spelt or linked to; imported, it only serves.
function startedAsProgram() {
  if (!process.argv[1]) return false;
  try {
    return fs.realpathSync(process.argv[1]) === fs.realpathSync(fileURLToPath(import.meta.url));
  } catch {
    return false;
  }
}

if (startedAsProgram()) {
  const [folder, port, ...extra] = process.argv.slice(2);
  const mistake = mistakeOf(folder, port, extra);
  if (mistake !== null) {
    console.error(`serve: ${mistake}\n${kUsage}`);
    process.exit(2);
  }
  try {
    const server = await serve(folder, portOf(port));
    console.log(`http://127.0.0.1:${server.address().port}/`);
    console.log('Ctrl+C stops the server.');
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
