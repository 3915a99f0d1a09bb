// SPDX-License-Identifier: GPL-2.0-or-later
// The page around a program's canvas (kavel.html, morav.html): the record `window.biorhythm`
// that tells a watcher what the program shows, and the full screen (the button, or
// Alt+Enter). The program itself is started by program_start.js; the canvas, its keys and
// its waits are the program's (canvas_library.js).
'use strict';

function startCanvasPage() {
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
}
