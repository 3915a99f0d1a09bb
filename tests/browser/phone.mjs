// SPDX-License-Identifier: GPL-2.0-or-later
// A phone for the browser tests: a page at a phone's size with its touch screen (a coarse
// pointer), taps by the boxes of what is tapped, and the ways a phone's own keyboard types:
// plain text input, Android's keydowns of key code 229 ("Unidentified") before their text,
// and an input method composing a word before it is done.
export const kPortrait = { width: 390, height: 844 };
export const kLandscape = { width: 844, height: 390 };
// A phone's pixels per CSS pixel: the canvas then holds more pixels than the model picture.
const kPixelRatio = 3;

export class Phone {
  // `url` opened on a phone held as `size` says.
  static async open(browser, url, size = kPortrait) {
    const page = await browser.open('about:blank', size);
    await page.send('Emulation.setDeviceMetricsOverride',
      { width: size.width, height: size.height, deviceScaleFactor: kPixelRatio, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.navigate(url);
    return new Phone(page);
  }

  constructor(page) {
    this.page = page;
  }

  // The box of the first element `selector` finds whose text is `text` (any, if none given),
  // in CSS pixels of the page.
  box(selector, text) {
    return this.page.evaluate(`(() => {
      const all = [...document.querySelectorAll(${JSON.stringify(selector)})];
      const found = all.find((element) => ${JSON.stringify(text ?? null)} === null ||
                                          element.textContent === ${JSON.stringify(text)});
      return found ? JSON.parse(JSON.stringify(found.getBoundingClientRect())) : null;
    })()`);
  }

  async tapAt(box, what) {
    if (!box || box.width === 0 || box.height === 0) throw new Error(`nothing to tap: ${what} is not shown`);
    const touch = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [touch] });
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The key bar's button of that name tapped.
  async tap(name) {
    await this.tapAt(await this.box('#key-bar button', name), `the key bar's ${name}`);
  }

  // Tapped, and the page idle with a new picture after it (as Page.keySettled).
  async tapSettled(name) {
    const before = (await this.page.state()).frames;
    await this.tap(name);
    await this.page.until(async () => {
      const state = await this.page.state();
      return state.idle && state.frames > before;
    }, { what: `a new idle picture after a tap on ${name}` });
  }

  async tapScreen() {
    await this.tapAt(await this.box('#screen'), 'the screen');
  }

  // Until the device's keyboard is open: the page's textarea for it has the focus.
  keyboardOpened(field = 'typing') {
    return this.page.until(() => this.page.evaluate(`document.activeElement?.id === ${JSON.stringify(field)}`),
      { what: `the focus in #${field} (the device's keyboard open)` });
  }

  // ---- the device's keyboard ----

  // Text as a keyboard without keydowns gives it (input events alone).
  async insertText(text) {
    await this.page.send('Input.insertText', { text });
  }

  // Each character as Android's keyboards type it: a keydown of key code 229, its text, the
  // key's keyup.
  async android(text) {
    const key = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
    for (const character of text) {
      await this.page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
      await this.page.send('Input.insertText', { text: character });
      await this.page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }
  }

  // A word composed as an input method shows it, step by step (each step the whole word so
  // far), and then committed as `committed`.
  async compose(steps, committed) {
    for (const text of steps) {
      await this.page.send('Input.imeSetComposition',
        { text, selectionStart: text.length, selectionEnd: text.length });
    }
    await this.page.send('Input.insertText', { text: committed });
  }

  // The text typed each of the three ways in turn, a word at a time: `index` chooses the way.
  async type(text, index) {
    const ways = [
      () => this.android(text),
      () => this.insertText(text),
      () => this.compose([...text].map((_, at) => text.slice(0, at + 1)), text),
    ];
    await ways[index % ways.length]();
  }
}
