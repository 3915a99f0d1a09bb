// Serves a folder as a static site on 127.0.0.1, offline: node's own HTTP server, nothing
// else. Usage: node serve.mjs FOLDER [PORT]; no port takes a free one. Prints the address on
// the first line of standard output once the server listens.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
};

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

// The regular file at a path, opened, and its status; null where there is none to serve: a
// link is followed only where it stays inside the folder, and a device, a pipe or a folder is
// nothing to serve. The status is the opened file's own, whatever the path leads to later.
async function openInside(realRoot, file) {
  const real = await fs.promises.realpath(file);
  if (!real.startsWith(realRoot.endsWith(path.sep) ? realRoot : realRoot + path.sep)) return null;
  const handle = await fs.promises.open(real, kOpenFlags);
  let status;
  try {
    status = await handle.stat({ bigint: true });
  } catch (error) {
    await handle.close();
    throw error;
  }
  if (status.isFile()) return { handle, status };
  await handle.close();
  return null;
}

export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const realRoot = fs.realpathSync(root);
  const server = http.createServer(async (request, response) => {
    const file = fileOf(root, request.url);
    if (file === null || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(file === null ? 404 : 405).end();
      return;
    }
    let data;
    try {
      const opened = await openInside(realRoot, file);
      if (opened !== null) {
        try {
          data = await opened.handle.readFile();
        } finally {
          await opened.handle.close();
        }
      }
    } catch {
      data = undefined;
    }
    if (data === undefined) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(request.method === 'HEAD' ? undefined : data);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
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
