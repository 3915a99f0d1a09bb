// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of kavel's and morav's page for a phone or a tablet: a bar of the program's keys
// under the screen (shown by itself on a touch screen or a narrow page, by the "Keys" button
// elsewhere), and the device's own keyboard, whose text reaches the program as the keys it
// stands for. A key of either kind is handed to the program as a keydown of the page, the
// way a keyboard's key comes (canvas_library.js takes it), so that the program cannot tell
// them apart.
//
// The device's keyboard types into a textarea over the screen, seen by no one: its text is
// taken as it comes, a character at a time, and the textarea emptied again. An input method
// (Android's keyboards among them) first shows a word as it is composed, and may change it
// before it is done: what it changes is taken back with Backspace and typed anew, as a
// terminal does. The textarea is the screen's focus for Tab as well, labelled as the screen;
// the canvas itself is hidden from screen readers, so that the screen is announced once.
'use strict';

// The keys a bar can hold, by their names on a PC keyboard, as the keyboard's keydown has
// them.
const kTouchKeys = {
  Space: { key: ' ', code: 'Space' },
  Enter: { key: 'Enter', code: 'Enter' },
  Backspace: { key: 'Backspace', code: 'Backspace' },
  '+': { key: '+', code: 'NumpadAdd' },
  '-': { key: '-', code: 'Minus' },
  PgUp: { key: 'PageUp', code: 'PageUp' },
  PgDn: { key: 'PageDown', code: 'PageDown' },
  Esc: { key: 'Escape', code: 'Escape' },
  Y: { key: 'y', code: 'KeyY' },
  N: { key: 'n', code: 'KeyN' },
};

// The keydowns of an input method that has not yet said what it types: its text follows as
// input, and the key itself is no key of the program's.
function isInputMethodKey(event) {
  return event.isComposing || event.keyCode === 229 || event.key === 'Unidentified' ||
    event.key === 'Process';
}

function startTouchKeys(options) {
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');

  const press = (key) => {
    screen.dispatchEvent(new KeyboardEvent('keydown',
      { key: key.key, code: key.code, bubbles: true, cancelable: true }));
  };

  // ---- the device's keyboard ----

  const typing = document.createElement('textarea');
  typing.id = 'typing';
  // The screen itself is the canvas, an image whose text follows it: this is only where the
  // device's keyboard types.
  typing.setAttribute('aria-label', `keys for ${options.program}`);
  typing.setAttribute('autocomplete', 'off');
  typing.setAttribute('autocapitalize', 'off');
  typing.setAttribute('autocorrect', 'off');
  typing.setAttribute('spellcheck', 'false');
  typing.rows = 1;
  stage.appendChild(typing);

  let composing = false;
  let taken = [];  // the characters of the textarea handed over already, while composing
  const characterKey = (character) =>
    character === '\n' || character === '\r' ? kTouchKeys.Enter : { key: character, code: '' };
  const takeTyped = () => {
    const now = [...typing.value];
    let same = 0;
    while (same < taken.length && same < now.length && taken[same] === now[same]) ++same;
    for (let gone = taken.length - same; gone > 0; --gone) press(kTouchKeys.Backspace);
    for (const character of now.slice(same)) press(characterKey(character));
    taken = now;
    if (!composing) {
      typing.value = '';
      taken = [];
    }
  };
  typing.addEventListener('keydown', (event) => {
    if (isInputMethodKey(event)) event.stopPropagation();
  });
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => {
    composing = false;
    takeTyped();
  });
  typing.addEventListener('input', takeTyped);

  // The focus stays where it was (the device's keyboard stays open) as a button is tapped.
  const keepFocus = (button) => button.addEventListener('mousedown', (event) => event.preventDefault());
  const openKeyboard = () => {
    typing.blur();  // a keyboard closed by the device's own button opens again
    typing.focus({ preventScroll: true });
  };
  // A tap on the screen opens the keyboard where a line is being typed; a click focuses it.
  screen.addEventListener('click', (event) => {
    if (event.pointerType === 'mouse' || (window.biorhythm && window.biorhythm.lineEntry)) openKeyboard();
  });

  // ---- the bar ----

  const bar = document.createElement('div');
  bar.id = 'key-bar';
  bar.setAttribute('role', 'group');
  bar.setAttribute('aria-label', 'Keys');
  const button = (name, action) => {
    const made = document.createElement('button');
    made.type = 'button';
    made.textContent = name;
    keepFocus(made);
    made.addEventListener('click', action);
    return made;
  };
  for (const name of options.keys) bar.appendChild(button(name, () => press(kTouchKeys[name])));
  const keyboard = button('Keyboard', openKeyboard);
  keyboard.className = 'keyboard';
  bar.appendChild(keyboard);
  stage.after(bar);

  // The page holds the button from the start, so that nothing in its bar moves when it comes.
  const shown = document.getElementById('keys-shown');
  shown.setAttribute('aria-controls', 'key-bar');
  shown.setAttribute('aria-pressed', 'false');
  keepFocus(shown);
  shown.addEventListener('click', () => {
    const showing = document.body.classList.toggle('keys-shown');
    shown.setAttribute('aria-pressed', String(showing));
  });
}
