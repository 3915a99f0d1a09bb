// SPDX-License-Identifier: GPL-2.0-or-later
// The start of a program's page: everything the program needs is asked for as the page's
// head is read. The build writes this script into each page (tools/site_page.mjs), so that
// no request of its own stands first; the page asks for the program's script itself, right
// after this one has set up `Module` for it, and preloads what this one fetches, so that
// the browser asks for it all as soon as it sees the page's first lines.
//
// The program's WebAssembly compiles while it comes and while its script loads; the files
// it finds in its folder come meanwhile and are written there before main, so that it
// reads them as on Linux (one that cannot be fetched is missing there, and the program says
// so itself). main waits for the whole page to be read: the program's script may come
// first, and the page's own scripts set up what it draws in and answers to.
'use strict';

function startProgram(options) {
  const files = options.files || [];
  const fetched = files.map(name => fetch(name).then(response => {
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  }));
  const wasm = options.program + '.wasm';
  const compiled = WebAssembly.compileStreaming(fetch(wasm))
    .catch(() => fetch(wasm).then(response => response.arrayBuffer()).then(WebAssembly.compile));
  const whenRead = then => {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', then);
    else then();
  };
  const module = {
    instantiateWasm: (imports, receive) => {
      compiled.then(wasmModule => WebAssembly.instantiate(wasmModule, imports)
        .then(instance => receive(instance, wasmModule)))
        .catch(error => console.error(`${options.program}: cannot load ${wasm}: ${error.message}`));
      return {};
    },
    preRun: [() => {
      module.addRunDependency('the page');
      whenRead(() => module.removeRunDependency('the page'));
      files.forEach((name, index) => {
        const dependency = 'file ' + name;
        module.addRunDependency(dependency);
        fetched[index]
          .then(data => module.putFile(name, new Uint8Array(data)))
          .catch(error => console.error(`${options.program}: cannot load ${name}: ${error.message}`))
          .finally(() => module.removeRunDependency(dependency));
      });
    }],
    print: line => console.log(line),
    printErr: line => console.error(line),
  };
  window.Module = module;
}
