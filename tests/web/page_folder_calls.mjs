// SPDX-License-Identifier: GPL-2.0-or-later
// A program built without emscripten's file system gets a stub that does nothing and returns
// 0 for every system call the page's folder does not answer: an open that "succeeds" on
// descriptor 0, a write that "wrote". Fails when a program's script binds any system call
// (a __syscall_ or a WASI fd_ function) that page_folder_library.js does not define.
// Usage: node page_folder_calls.mjs LIBRARY PROGRAM.js...
import fs from 'node:fs';
import path from 'node:path';

const [library, ...programs] = process.argv.slice(2);
const answered = new Set([...fs.readFileSync(library, 'utf8').matchAll(/^ {2}((?:__syscall_|fd_)\w+): function/gm)]
  .map((match) => match[1]));
let failed = false;
for (const program of programs) {
  const script = fs.readFileSync(program, 'utf8');
  const imports = script.match(/var asmLibraryArg=\{([^}]*)\}/);
  if (!imports) {
    console.error(`${program}: no table of the WebAssembly's imports found`);
    failed = true;
    continue;
  }
  const calls = imports[1].split(',').map((entry) => entry.split(':')[1].replace(/^_/, ''))
    .filter((name) => /^(__syscall_|fd_)/.test(name));
  const unanswered = calls.filter((name) => !answered.has(name));
  if (unanswered.length > 0) {
    console.error(`${path.basename(program)}: system calls the page's folder does not answer: ${unanswered.join(' ')}`);
    failed = true;
  } else {
    console.log(`${path.basename(program)}: ${calls.length} system calls, all answered: ${calls.join(' ')}`);
  }
}
process.exit(failed ? 1 : 0);
