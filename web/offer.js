// SPDX-License-Identifier: GPL-2.0-or-later
// What a program hands over to keep: a text as a print view of the page, bytes as a download.
// window.biorhythmOffer.printView(title, text): shows the text (already Unicode) in monospace
// above the page and asks the browser to print; while the view is open only it is printed.
// window.biorhythmOffer.download(fileName, bytes): the bytes (Uint8Array, or a string sent
// as UTF-8) saved under the name, as a link with `download` clicked by the page.
// A chart printed in pieces, which may be far longer than a string or the program's memory
// can hold: collect(bytes) keeps each piece (UTF-8) as a part of a Blob, and the beginning as
// text for the view; offerCollected(title, fileName) shows the view (the first kViewLimit
// characters of a longer chart, and a note saying so) and offers the whole as a download;
// dropCollected() forgets a chart cut short. Where the browser has no room left for the
// chart, the view and the page's #status say so, and nothing is offered.
// The view stays in the page (#print-view, its text in #print-text) until it is closed, so
// that a browser whose print() does nothing still shows what was printed; `printed` holds
// the latest text shown as it was given, `chart` what the latest collected chart was.
(() => {
  'use strict';

  // Characters of a collected chart the view shows at most: some 30,000 lines, a lifetime
  // of days, which a browser still lays out and prints.
  const kViewLimit = 2 * 1024 * 1024;

  const kStyle = `
#print-view { position: fixed; inset: 0; z-index: 10; overflow: auto; background: #fff;
  color: #000; padding: 1em 1.5em; }
#print-view[hidden] { display: none; }
#print-view .print-buttons { margin-bottom: 1em; font: 16px system-ui, sans-serif; }
#print-view .print-buttons button { margin-right: 0.5em; }
#print-note { margin: 0 0 1em; font: 16px system-ui, sans-serif; max-width: 46em; }
#print-note[hidden] { display: none; }
#print-text { margin: 0; font: 13px/1.25 monospace; white-space: pre; }
#print-text .sheet { display: block; }
#print-text .sheet + .sheet { break-before: page; }
@media print {
  body > :not(#print-view) { display: none !important; }
  #print-view { position: static; overflow: visible; padding: 0; }
  #print-view .print-buttons, #print-note { display: none; }
}`;

  let view = null;
  let printButton = null;

  function makeView() {
    const style = document.createElement('style');
    style.textContent = kStyle;
    document.head.appendChild(style);
    view = document.createElement('section');
    view.id = 'print-view';
    view.hidden = true;
    view.setAttribute('aria-label', 'Print view');
    const buttons = document.createElement('div');
    buttons.className = 'print-buttons';
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Print';
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Close';
    // A button keeps no focus: the program's keys go on reaching the page.
    again.addEventListener('click', () => { again.blur(); window.print(); });
    close.addEventListener('click', () => { close.blur(); view.hidden = true; });
    buttons.append(again, close);
    printButton = again;
    const note = document.createElement('p');
    note.id = 'print-note';
    note.hidden = true;
    const text = document.createElement('pre');
    text.id = 'print-text';
    view.append(buttons, note, text);
    document.body.appendChild(view);
  }

  // Whether the view asks the browser to print it.
  const Printing = { Ask: 'ask', Never: 'never' };

  // The view with `text`, and a note above it when `note` is given.
  function showView(title, text, note, printing) {
    if (view === null) makeView();
    const shown = view.querySelector('#print-text');
    shown.replaceChildren();
    // A form feed ends a sheet of paper; what follows the last one is no sheet of its own.
    const sheets = text.replace(/\r\n?/g, '\n').split('\f');
    if (sheets.length > 1 && sheets[sheets.length - 1].trim() === '') sheets.pop();
    for (const sheet of sheets) {
      const part = document.createElement('span');
      part.className = 'sheet';
      part.textContent = sheet;
      shown.appendChild(part);
    }
    const noteShown = view.querySelector('#print-note');
    noteShown.textContent = note || '';
    noteShown.hidden = !note;
    printButton.hidden = printing === Printing.Never;
    window.biorhythmOffer.printed = text;
    view.setAttribute('aria-label', title);
    view.hidden = false;
    // Printing waits until the view is drawn, and the program does not wait for the dialog.
    if (printing === Printing.Ask) setTimeout(() => window.print(), 0);
  }

  function printView(title, text) {
    showView(title, text, null, Printing.Ask);
  }

  function offerBlob(fileName, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has taken the bytes by then; the address is let go.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function download(fileName, bytes) {
    const data = typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes;
    offerBlob(fileName, new Blob([data], { type: 'application/octet-stream' }));
  }

  // ---- a chart collected in pieces ----

  const count = (number) => number.toLocaleString('en');
  const lineEnd = 10;

  let collecting = null;

  function newChart() {
    return { parts: [], bytes: 0, lines: 0, shown: [], shownLength: 0, cut: false, failure: null };
  }

  function collect(bytes) {
    if (collecting === null) collecting = newChart();
    const chart = collecting;
    if (chart.failure) return;
    try {
      chart.parts.push(new Blob([bytes]));  // a copy, kept by the browser
      chart.bytes += bytes.length;
      for (let at = bytes.indexOf(lineEnd); at >= 0; at = bytes.indexOf(lineEnd, at + 1)) ++chart.lines;
      if (!chart.cut) {
        let text = new TextDecoder().decode(bytes);
        const room = kViewLimit - chart.shownLength;
        if (text.length >= room) {
          // Cut at the end of a line: the view never ends inside one.
          text = text.slice(0, text.lastIndexOf('\n', room - 1) + 1);
          chart.cut = true;
        }
        chart.shown.push(text);
        chart.shownLength += text.length;
      }
    } catch (error) {
      chart.failure = error;
      chart.parts = [];
      chart.shown = [];
    }
  }

  function dropCollected() {
    collecting = null;
  }

  // The chart lost, said where the user looks: the view and the page's status.
  function tellLost(title, chart, error) {
    console.error(`the printed chart is lost: ${error && error.message}`);
    window.biorhythmOffer.chart = { bytes: chart.bytes, lines: chart.lines, parts: 0, lost: true };
    showView(title, '', 'The printed chart could not be kept: the browser ran out of memory ' +
      `for it after ${count(chart.lines)} lines, and nothing was downloaded.`, Printing.Never);
    const status = document.getElementById('status');
    if (status) status.textContent = 'printing failed: out of memory';
  }

  async function offerCollected(title, fileName) {
    const chart = collecting || newChart();
    collecting = null;
    if (chart.failure) {
      tellLost(title, chart, chart.failure);
      return;
    }
    let whole;
    try {
      whole = new Blob(chart.parts, { type: 'text/plain;charset=utf-8' });
      // The browser may have found no room for a part: the chart is offered only once the
      // whole of it reads back.
      if (whole.size > 0) await whole.slice(whole.size - 1).arrayBuffer();
    } catch (error) {
      tellLost(title, chart, error);
      return;
    }
    const text = chart.shown.join('');
    chart.shown = [];
    const shownLines = chart.cut ? text.split('\n').length - 1 : chart.lines;
    window.biorhythmOffer.chart = { bytes: chart.bytes, lines: chart.lines, parts: chart.parts.length,
      shownLines, lost: false };
    const note = shownLines < chart.lines
      ? `This chart is too long to show here whole: its first ${count(shownLines)} of ` +
        `${count(chart.lines)} lines are shown and print. The whole chart is in the file ` +
        `${fileName}, offered as a download.`
      : null;
    showView(title, text, note, Printing.Ask);
    offerBlob(fileName, whole);
  }

  window.biorhythmOffer = { printView, download, collect, offerCollected, dropCollected,
    printed: null, chart: null };
})();
