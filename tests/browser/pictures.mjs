// SPDX-License-Identifier: GPL-2.0-or-later
// Model pictures for the browser tests: the expected pages as the native tools write them
// (tests/support/model_page.h: a binary PGM of 640x350 colour numbers 0..15 of the standard
// palette), the canvas read back at model resolution compared with one, and PNG files of
// both for a person to look at when they differ.
import fs from 'node:fs';
import { pngOf } from '../../tools/png.mjs';
import { kWaitLimitMs } from './browser.mjs';

export const kColours = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
  0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// A model page file: { width, height, rgb } in the standard colours.
export function readPage(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.subarray(0, 64).toString('latin1').match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header || Number(header[3]) !== 15) throw new Error(`${file} is no model page file`);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const values = bytes.subarray(header[0].length);
  if (values.length !== width * height) throw new Error(`${file} holds ${values.length} pixels, not ${width * height}`);
  const rgb = Buffer.alloc(width * height * 3);
  values.forEach((value, at) => {
    if (value > 15) throw new Error(`${file} has a colour ${value}`);
    const colour = kColours[value];
    rgb[at * 3] = colour >> 16;
    rgb[at * 3 + 1] = (colour >> 8) & 0xFF;
    rgb[at * 3 + 2] = colour & 0xFF;
  });
  return { width, height, rgb };
}

const hex = (rgb, at) => ((rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2]).toString(16).toUpperCase().padStart(6, '0');

// How many model pixels differ, and the first few in words.
export function differences(actual, expected, { most = 5 } = {}) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return { wrong: -1, first: [`${actual.width}x${actual.height}, not ${expected.width}x${expected.height}`] };
  }
  let wrong = 0;
  const first = [];
  for (let at = 0; at < actual.rgb.length; at += 3) {
    if (actual.rgb[at] === expected.rgb[at] && actual.rgb[at + 1] === expected.rgb[at + 1] &&
        actual.rgb[at + 2] === expected.rgb[at + 2]) continue;
    if (wrong++ < most) {
      const pixel = at / 3;
      first.push(`(${pixel % actual.width},${Math.floor(pixel / actual.width)}) ${hex(actual.rgb, at)}, not ${hex(expected.rgb, at)}`);
    }
  }
  return { wrong, first };
}

// An RGB picture as a PNG file.
export function writePng(file, picture) {
  fs.writeFileSync(file, pngOf(picture));
}

// Until the page's canvas shows `expectedFile` (a model page file) at every model pixel;
// after `limitMs` fails naming the first differing pixels, with the last picture read as
// SCRATCH/NAME.actual.png beside SCRATCH/NAME.expected.png. Polling lets a blinking cursor
// come to its off phase, which the expected pages leave out.
export async function expectPicture(page, expectedFile, { name, scratch, limitMs = kWaitLimitMs }) {
  const expected = readPage(expectedFile);
  const deadline = performance.now() + limitMs;
  let actual;
  let verdict;
  for (;;) {
    const idle = await page.evaluate('!!(window.biorhythm && window.biorhythm.idle)');
    if (idle) {
      actual = await page.modelPicture();
      verdict = differences(actual, expected);
      if (verdict.wrong === 0) return;
    }
    if (performance.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
  if (!actual) throw new Error(`the page ${name}: ${page.url} never became idle in ${limitMs / 1000} s`);
  writePng(`${scratch}/${name}.actual.png`, actual);
  writePng(`${scratch}/${name}.expected.png`, expected);
  throw new Error(`the page ${name} differs at ${verdict.wrong} model pixels, first ${verdict.first.join('; ')}` +
    ` (see ${scratch}/${name}.actual.png beside ${name}.expected.png)`);
}
