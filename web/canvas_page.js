// SPDX-License-Identifier: GPL-2.0-or-later
// The page around a program's canvas (kavel.html, morav.html): the record `window.biorhythm`
// that tells a watcher what the program shows, the full screen (the button, or Alt+Enter),
// the files the program finds in its folder, and the program itself. The canvas, its keys
// and its waits are the program's (canvas_library.js).
'use strict';

function startCanvasProgram(options) {
  window.biorhythm = { firstFrameAt: null, frames: 0, idle: false, pictureRect: null, ended: false };

  const stage = document.getElementById('stage');
  const toggleFullScreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  };
  const button = document.getElementById('full-screen');
  button.addEventListener('click', (event) => {
    toggleFullScreen();
    // Space and Enter are the program's keys after a click; a keyboard's user keeps the focus.
    if (event.detail > 0) button.blur();
  });
  // Before the program's own listener: Alt+Enter is the page's, as in the window (the same
  // test as browser::toggles_full_screen).
  window.addEventListener('keydown', event => {
    if (event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
    }
  });

  // Everything the program needs is asked for at once, beside its script: its WebAssembly
  // compiles while the script loads, and the files come meanwhile. They are written into
  // the program's current folder before main, so that it reads them as on Linux; one that
  // cannot be fetched is missing there, and the program says so itself.
  const files = options.files || [];
  const fetched = files.map(name => fetch(name).then(response => {
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  }));
  const wasm = options.program + '.wasm';
  const compiled = WebAssembly.compileStreaming(fetch(wasm))
    .catch(() => fetch(wasm).then(response => response.arrayBuffer()).then(WebAssembly.compile));
  const module = {
    instantiateWasm: (imports, receive) => {
      compiled.then(wasmModule => WebAssembly.instantiate(wasmModule, imports)
        .then(instance => receive(instance, wasmModule)))
        .catch(error => console.error(`${options.program}: cannot load ${wasm}: ${error.message}`));
      return {};
    },
    preRun: [() => {
      files.forEach((name, index) => {
        const dependency = 'file ' + name;
        module.addRunDependency(dependency);
        fetched[index]
          .then(data => module.FS.writeFile(name, new Uint8Array(data)))
          .catch(error => console.error(`${options.program}: cannot load ${name}: ${error.message}`))
          .finally(() => module.removeRunDependency(dependency));
      });
    }],
    print: line => console.log(line),
    printErr: line => console.error(line),
  };
  window.Module = module;
  const script = document.createElement('script');
  script.src = options.program + '.js';
  document.body.appendChild(script);
}
