// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the canvas presenter (canvas.cpp beside it): the canvas
// "#screen" and its size in device pixels, the keys that went down, the waits that sleep
// until a key, a resize or a timer, and the page's record `window.biorhythm` of what was
// drawn. The page script (canvas_page.js) sets up that record and the full screen.
mergeInto(LibraryManager.library, {
  $BiorhythmCanvas: {
    started: false,
    canvas: null,
    context: null,
    keys: [],        // {key, code, modifiers, repeat} in the order they went down
    resized: false,  // the canvas's box changed since the presenter last looked
    wake: null,      // ends the wait in progress
    page: null,      // the 640x350 page as the program drew it, which the canvas scales
    pageContext: null,
    pageWidth: 640,
    pageHeight: 350,
    record: function() {
      if (!window.biorhythm) window.biorhythm = {};
      return window.biorhythm;
    },
    start: function() {
      if (BiorhythmCanvas.started) return;
      BiorhythmCanvas.started = true;
      var canvas = document.getElementById('screen');
      BiorhythmCanvas.canvas = canvas;
      BiorhythmCanvas.context = canvas.getContext('2d', { alpha: false });
      window.addEventListener('keydown', function(event) {
        if (event.defaultPrevented) return;  // the page's own key: Alt+Enter
        // The system's and the browser's shortcuts stay theirs, and the program never sees
        // them (none is a key it uses); every other key is the program's, as in its window.
        if (BiorhythmCanvas.browserShortcut(event)) return;
        if (BiorhythmCanvas.pageKey(event)) return;
        event.preventDefault();
        BiorhythmCanvas.record().idle = false;
        BiorhythmCanvas.keys.push({
          key: event.key || '', code: event.code || '',
          modifiers: (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0),
          repeat: event.repeat
        });
        BiorhythmCanvas.wakeUp();
      });
      var resized = function() {
        BiorhythmCanvas.resized = true;
        BiorhythmCanvas.wakeUp();
      };
      if (typeof ResizeObserver !== 'undefined') {
        new ResizeObserver(resized).observe(canvas.parentElement);
      }
      window.addEventListener('resize', resized);
    },
    // Meta with anything; reload, the address bar, find, print, save, open, the source,
    // history, downloads, bookmarks and the tools with Ctrl; zoom with Ctrl and + - 0;
    // back, forward and home with Alt; the browser's function keys. Ctrl+C stays *Break*,
    // Ctrl and Alt together type as AltGr does.
    browserFunctionKeys: ['F3', 'F5', 'F6', 'F11', 'F12'],
    browserCtrlLetters: 'dfghjloprsu',
    browserCtrlShiftLetters: 'cijr',
    browserZoomKeys: ['+', '=', '-', '_', '0'],
    browserZoomCodes: ['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0'],
    browserAltKeys: ['ArrowLeft', 'ArrowRight', 'Home'],
    browserShortcut: function(event) {
      var key = event.key || '';
      if (event.metaKey || BiorhythmCanvas.browserFunctionKeys.indexOf(key) >= 0) return true;
      if (event.ctrlKey && event.altKey) return false;
      if (event.altKey) return BiorhythmCanvas.browserAltKeys.indexOf(key) >= 0;
      if (!event.ctrlKey) return false;
      if (BiorhythmCanvas.browserZoomKeys.indexOf(key) >= 0 ||
          BiorhythmCanvas.browserZoomCodes.indexOf(event.code) >= 0) {
        return true;
      }
      // The letter as typed where the layout types a Latin one, else the key's place.
      var letter = /^[a-z]$/i.test(key) ? key.toLowerCase()
                 : /^Key[A-Z]$/.test(event.code || '') ? event.code.charAt(3).toLowerCase() : '';
      if (letter === '') return false;
      var letters = event.shiftKey ? BiorhythmCanvas.browserCtrlShiftLetters
                                   : BiorhythmCanvas.browserCtrlLetters;
      return letters.indexOf(letter) >= 0;
    },
    // Tab moves between the page's links, buttons and the screen (the programs never use
    // it); Enter and Space work the link or button that has the focus.
    pageKey: function(event) {
      if (event.key === 'Tab') return !event.ctrlKey && !event.altKey;
      if (event.key !== 'Enter' && event.key !== ' ') return false;
      var target = event.target;
      return !!(target && target.closest && target.closest('a[href], button, summary, select'));
    },
    wakeUp: function() {
      var wake = BiorhythmCanvas.wake;
      BiorhythmCanvas.wake = null;
      if (wake) wake();
    },
    wait: function(milliseconds) {
      return new Promise(function(resolve) {
        var timer = null;
        var done = function() {
          if (timer !== null) clearTimeout(timer);
          BiorhythmCanvas.wake = null;
          resolve();
        };
        if (BiorhythmCanvas.keys.length > 0 || BiorhythmCanvas.resized) {
          resolve();
          return;
        }
        BiorhythmCanvas.wake = done;
        if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
      });
    },
    // A task of its own, without the clamping of a nested setTimeout.
    channel: null,
    yield: function() {
      if (!BiorhythmCanvas.channel) {
        BiorhythmCanvas.channel = new MessageChannel();
        BiorhythmCanvas.channel.port1.onmessage = function() {
          var resume = BiorhythmCanvas.resume;
          BiorhythmCanvas.resume = null;
          if (resume) resume();
        };
      }
      return new Promise(function(resolve) {
        BiorhythmCanvas.resume = resolve;
        BiorhythmCanvas.channel.port2.postMessage(0);
      });
    },
    resume: null
  },

  biorhythm_canvas_nearest__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_nearest: function() {
    BiorhythmCanvas.start();
    return /[?&]scale=nearest$/.test(window.location.search) ? 1 : 0;
  },

  // The size of the canvas's parent, which the canvas's box shares with the bars.
  biorhythm_canvas_size__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_size: function(widthHeight) {
    BiorhythmCanvas.start();
    BiorhythmCanvas.resized = false;
    var box = BiorhythmCanvas.canvas.parentElement.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    HEAP32[widthHeight >> 2] = Math.max(1, Math.round(box.width * ratio));
    HEAP32[(widthHeight >> 2) + 1] = Math.max(1, Math.round(box.height * ratio));
  },

  biorhythm_canvas_resized__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_resized: function() {
    return BiorhythmCanvas.resized ? 1 : 0;
  },

  // The canvas's box at the picture's rect (device pixels of the parent) holding
  // canvasWidth x canvasHeight pixels, which the compositor scales to the box: smoothly, or
  // to the nearest pixel.
  biorhythm_canvas_place__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_place: function(x, y, width, height, canvasWidth, canvasHeight, smooth) {
    var canvas = BiorhythmCanvas.canvas;
    var ratio = window.devicePixelRatio || 1;
    // Moved by a transform, which no layout shift counts: the box keeps its place.
    canvas.style.transform = 'translate(' + (x / ratio) + 'px, ' + (y / ratio) + 'px)';
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
    canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
    if (canvas.width !== canvasWidth) canvas.width = canvasWidth;
    if (canvas.height !== canvasHeight) canvas.height = canvasHeight;
  },

  biorhythm_canvas_bars__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_bars: function(rgb) {
    BiorhythmCanvas.canvas.parentElement.style.backgroundColor =
      '#' + (0x1000000 + rgb).toString(16).slice(1);
  },

  // Page rows firstRow.. (RGBA, 640 a row) into the page kept beside the canvas, then the
  // canvas rows that show them drawn from it, with smoothing off.
  biorhythm_canvas_put__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_put: function(page, firstRow, rows, canvasFirstRow, canvasRows) {
    if (rows <= 0) return;
    var width = BiorhythmCanvas.pageWidth, height = BiorhythmCanvas.pageHeight;
    if (!BiorhythmCanvas.page) {
      BiorhythmCanvas.page = document.createElement('canvas');
      BiorhythmCanvas.page.width = width;
      BiorhythmCanvas.page.height = height;
      BiorhythmCanvas.pageContext = BiorhythmCanvas.page.getContext('2d', { alpha: false });
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, page + firstRow * width * 4, rows * width * 4);
    BiorhythmCanvas.pageContext.putImageData(new ImageData(bytes, width, rows), 0, firstRow);
    if (canvasRows <= 0) return;
    var canvas = BiorhythmCanvas.canvas;
    var context = BiorhythmCanvas.context;
    var scale = height / canvas.height;
    context.imageSmoothingEnabled = false;
    context.drawImage(BiorhythmCanvas.page, 0, canvasFirstRow * scale, width, canvasRows * scale,
                      0, canvasFirstRow, canvas.width, canvasRows);
    var record = BiorhythmCanvas.record();
    if (!record.firstFrameAt) record.firstFrameAt = performance.now();
    record.frames = (record.frames || 0) + 1;
  },

  biorhythm_canvas_picture_rect__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_picture_rect: function(x, y, width, height) {
    BiorhythmCanvas.record().pictureRect = { x: x, y: y, width: width, height: height };
  },

  biorhythm_canvas_take_key__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_take_key: function(key, keySize, code, codeSize) {
    var taken = BiorhythmCanvas.keys.shift();
    if (!taken) return -1;
    stringToUTF8(taken.key, key, keySize);
    stringToUTF8(taken.code, code, codeSize);
    return taken.modifiers | (taken.repeat ? 16 : 0);
  },

  biorhythm_canvas_idle__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_idle: function(idle) {
    BiorhythmCanvas.record().idle = idle !== 0;
  },

  biorhythm_canvas_ended__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_ended: function(line) {
    var text = UTF8ToString(line);
    var status = document.getElementById('status');
    if (status) status.textContent = text;
    BiorhythmCanvas.record().ended = text !== '';
  },

  biorhythm_canvas_report: function(text) {
    console.error(UTF8ToString(text));
  },

  // The text cursor shows: the program waits for a typed line (touch_keys.js listens).
  biorhythm_canvas_line_entry__deps: ['$BiorhythmCanvas'],
  biorhythm_canvas_line_entry: function(entering) {
    BiorhythmCanvas.record().lineEntry = entering !== 0;
  },

  biorhythm_canvas_title: function(text) {
    document.title = UTF8ToString(text);
  },

  biorhythm_canvas_text_row__deps: ['$BiorhythmScreenText'],
  biorhythm_canvas_text_row: function(row, text) {
    BiorhythmScreenText.row(row, UTF8ToString(text));
  },

  biorhythm_canvas_describe__deps: ['$BiorhythmScreenText'],
  biorhythm_canvas_describe: function(caption, cells) {
    var lines = UTF8ToString(cells).split('\n');
    lines.pop();  // after the last line's end
    BiorhythmScreenText.table(UTF8ToString(caption), lines.map(function(line) {
      return line.split('\t');
    }));
  },

  // The screen as text for screen readers, beside the canvas and not seen: its 25 rows as
  // the program changes them, gathered and shown at most every updateMs; the lines that
  // are new then are told in a polite live region, at most mostLinesTold at once (as
  // terminals in the browser do), but for the echo of what was typed, which the reader says
  // itself; and the program's table of what it shows. Rows and table alike are put in when
  // the browser is idle after the frame that shows the picture, so that their layout never
  // holds back a key's picture.
  $BiorhythmScreenText: {
    rowCount: 25,
    updateMs: 100,
    mostLinesTold: 20,
    element: null,
    rows: [],     // the row elements
    shown: [],    // their texts
    pending: {},  // row number: its text to come
    timer: null,
    lastUpdate: -Infinity,
    pendingTable: null,  // {caption, rows} to come
    typed: '',  // the characters typed since the last update
    news: null,
    holder: null,
    start: function() {
      if (BiorhythmScreenText.element) return;
      var element = document.createElement('div');
      element.id = 'screen-text';
      element.className = 'screen-reader-only';
      var heading = document.createElement('h2');
      heading.textContent = 'The screen as text';
      element.appendChild(heading);
      var rows = document.createElement('div');
      rows.className = 'screen-rows';
      for (var i = 0; i < BiorhythmScreenText.rowCount; ++i) {
        var row = document.createElement('div');
        rows.appendChild(row);
        BiorhythmScreenText.rows.push(row);
        BiorhythmScreenText.shown.push('');
      }
      element.appendChild(rows);
      var news = document.createElement('div');
      news.className = 'screen-news';
      news.setAttribute('aria-live', 'polite');
      element.appendChild(news);
      BiorhythmScreenText.news = news;
      BiorhythmScreenText.holder = document.createElement('div');
      element.appendChild(BiorhythmScreenText.holder);
      BiorhythmScreenText.element = element;
      window.addEventListener('keydown', function(event) {
        if ((event.key || '').length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
          BiorhythmScreenText.typed += event.key;
        }
      });
      var canvas = document.getElementById('screen');
      canvas.parentNode.insertBefore(element, canvas.nextSibling);
    },
    row: function(number, text) {
      BiorhythmScreenText.start();
      BiorhythmScreenText.pending[number] = text;
      BiorhythmScreenText.updateSoon();
    },
    updateSoon: function() {
      var self = BiorhythmScreenText;
      if (self.timer !== null) return;
      var wait = Math.max(0, self.lastUpdate + self.updateMs - performance.now());
      self.timer = setTimeout(function() {
        if (typeof requestIdleCallback === 'function') {
          requestIdleCallback(self.update, { timeout: self.updateMs });
        } else {
          requestAnimationFrame(function() { setTimeout(self.update, 0); });
        }
      }, wait);
    },
    update: function() {
      var self = BiorhythmScreenText;
      self.timer = null;
      self.lastUpdate = performance.now();
      if (self.pendingTable) {
        self.putTable(self.pendingTable.caption, self.pendingTable.rows);
        self.pendingTable = null;
      }
      var lines = [];
      for (var number = 0; number < self.rowCount; ++number) {
        if (!(number in self.pending)) continue;
        var text = self.pending[number];
        var before = self.shown[number];
        if (text === before) continue;
        self.setText(self.rows[number], text);
        self.shown[number] = text;
        // A row written on from its end tells what it gained; any other row, all of it.
        var added = (text.indexOf(before) === 0 ? text.slice(before.length) : text).trim();
        if (added !== '' && added !== self.typed.trim()) lines.push(added);
      }
      self.pending = {};
      self.typed = '';
      if (lines.length === 0) return;
      var told = lines.slice(0, self.mostLinesTold);
      if (lines.length > told.length) {
        told.push('and ' + (lines.length - told.length) + ' lines more on the screen');
      }
      var item = document.createElement('div');
      item.textContent = told.join('\n');
      self.news.replaceChildren(item);
    },
    table: function(caption, rows) {
      BiorhythmScreenText.start();
      BiorhythmScreenText.pendingTable = { caption: caption, rows: rows };
      BiorhythmScreenText.updateSoon();
    },
    // rows[0] is the head, the others the body: each row's first cell heads it. The table
    // of the month before is written over where it stands (most of its cells keep their
    // text), so that a new month makes little work and little garbage.
    tableElement: null,
    putTable: function(caption, rows) {
      var self = BiorhythmScreenText;
      if (caption === '' && rows.length === 0) {
        self.holder.replaceChildren();
        return;
      }
      if (!self.tableElement) {
        self.tableElement = document.createElement('table');
        self.tableElement.createCaption();
        self.tableElement.createTHead().insertRow();
        self.tableElement.createTBody();
      }
      var table = self.tableElement;
      self.setText(table.caption, caption);
      self.putCells(table.tHead.rows[0], rows[0] || [], 'col');
      var body = table.tBodies[0];
      while (body.rows.length > rows.length - 1 && body.rows.length > 0) body.deleteRow(-1);
      for (var i = 1; i < rows.length; ++i) {
        self.putCells(body.rows[i - 1] || body.insertRow(), rows[i], 'row');
      }
      if (table.parentNode !== self.holder) self.holder.replaceChildren(table);
    },
    // A row's cells as texts: in the head all of them head their columns, in the body the
    // first heads its row.
    putCells: function(row, texts, scope) {
      while (row.cells.length > texts.length) row.deleteCell(-1);
      texts.forEach(function(text, i) {
        var heads = scope === 'col' || i === 0;
        var cell = row.cells[i];
        if (!cell) {
          cell = document.createElement(heads ? 'th' : 'td');
          if (heads) cell.scope = scope;
          row.appendChild(cell);
        }
        BiorhythmScreenText.setText(cell, text);
      });
    },
    setText: function(element, text) {
      var node = element.firstChild;
      if (node && node.nodeType === Node.TEXT_NODE && !node.nextSibling) {
        if (node.data !== text) node.data = text;
      } else {
        element.textContent = text;
      }
    }
  }
});
