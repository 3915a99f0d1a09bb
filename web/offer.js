// What a program hands over to keep: a text as a print view of the page, bytes as a download.
// window.biorhythmOffer.printView(title, text): shows the text (already Unicode) in monospace
// above the page and asks the browser to print; while the view is open only it is printed.
// window.biorhythmOffer.download(fileName, bytes): the bytes (Uint8Array, or a string sent
// as UTF-8) saved under the name, as a link with `download` clicked by the page.
// The view stays in the page (#print-view, its text in #print-text) until it is closed, so
// that a browser whose print() does nothing still shows what was printed; `printed` holds
// the latest text as it was given.
(() => {
  'use strict';

  const kStyle = `
#print-view { position: fixed; inset: 0; z-index: 10; overflow: auto; background: #fff;
  color: #000; padding: 1em 1.5em; }
#print-view[hidden] { display: none; }
#print-view .print-buttons { margin-bottom: 1em; font: 16px system-ui, sans-serif; }
#print-view .print-buttons button { margin-right: 0.5em; }
#print-text { margin: 0; font: 13px/1.25 monospace; white-space: pre; }
#print-text .sheet { display: block; }
#print-text .sheet + .sheet { break-before: page; }
@media print {
  body > :not(#print-view) { display: none !important; }
  #print-view { position: static; overflow: visible; padding: 0; }
  #print-view .print-buttons { display: none; }
}`;

  let view = null;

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
    const text = document.createElement('pre');
    text.id = 'print-text';
    view.append(buttons, text);
    document.body.appendChild(view);
  }

  function printView(title, text) {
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
    window.biorhythmOffer.printed = text;
    view.setAttribute('aria-label', title);
    view.hidden = false;
    // Printing waits until the view is drawn, and the program does not wait for the dialog.
    setTimeout(() => window.print(), 0);
  }

  function download(fileName, bytes) {
    const data = typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes;
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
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

  window.biorhythmOffer = { printView, download, printed: null };
})();
