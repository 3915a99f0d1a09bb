// SPDX-License-Identifier: GPL-2.0-or-later
// node tools/site_icon.mjs OUT_FOLDER: draws the site's icon, the three cycles as morav draws
// them (physical light cyan, sensitivity light magenta, intellectual light green) over a grey
// middle line on a dark ground, as icon-192.png and icon-512.png. Drawn at build time, so
// that no picture is kept in the repository. node's built-ins only.
import fs from 'node:fs';
import path from 'node:path';
import { pngOf } from './png.mjs';

const kIconSizes = [192, 512];
const kGround = [0x10, 0x10, 0x20];
const kMiddleLine = [0x55, 0x55, 0x55];
// Each curve's colour and its number of waves across the icon: the cycles' 23, 28 and 33 days
// as morav's month shows them, fewer for the longer cycles.
const kCurves = [
  { colour: [0x55, 0xFF, 0xFF], waves: 1.6, phase: 0.0 },
  { colour: [0xFF, 0x55, 0xFF], waves: 1.3, phase: 1.9 },
  { colour: [0x55, 0xFF, 0x55], waves: 1.1, phase: 3.7 },
];
const kMarginShare = 0.12;  // of the side, left bare so that a round mask keeps the curves
const kAmplitudeShare = 0.3;  // of the side
const kLineShare = 0.035;  // the curves' width, of the side

// The icon at a side of `size` pixels, each curve's edge smoothed by how far a pixel's centre
// lies from it.
function drawIcon(size) {
  const rgb = Buffer.alloc(size * size * 3);
  const paint = (x, y, colour, cover) => {
    if (cover <= 0) return;
    const at = (y * size + x) * 3;
    for (let c = 0; c < 3; ++c) rgb[at + c] = Math.round(rgb[at + c] * (1 - cover) + colour[c] * cover);
  };
  for (let at = 0; at < size * size; ++at) rgb.set(kGround, at * 3);
  const left = size * kMarginShare;
  const width = size - 2 * left;
  const middle = size / 2;
  const amplitude = size * kAmplitudeShare;
  const halfLine = Math.max(1, size * kLineShare) / 2;
  for (let x = Math.floor(left); x < Math.ceil(left + width); ++x) {
    for (let y = Math.floor(middle - halfLine / 2); y <= Math.ceil(middle + halfLine / 2); ++y) {
      paint(x, y, kMiddleLine, Math.min(1, halfLine / 2 + 0.5 - Math.abs(y + 0.5 - middle)));
    }
  }
  for (const { colour, waves, phase } of kCurves) {
    const turn = (2 * Math.PI * waves) / width;
    for (let x = Math.floor(left); x < Math.ceil(left + width); ++x) {
      const along = x + 0.5 - left;
      const curve = middle - amplitude * Math.sin(turn * along + phase);
      const slope = amplitude * turn * Math.cos(turn * along + phase);
      const stretch = Math.sqrt(1 + slope * slope);  // a steep part is as wide as a flat one
      const reach = halfLine * stretch + 1;
      for (let y = Math.max(0, Math.floor(curve - reach)); y <= Math.min(size - 1, Math.ceil(curve + reach)); ++y) {
        const distance = Math.abs(y + 0.5 - curve) / stretch;
        paint(x, y, colour, Math.min(1, halfLine + 0.5 - distance));
      }
    }
  }
  return { width: size, height: size, rgb };
}

const [folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node site_icon.mjs OUT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(folder, { recursive: true });
for (const size of kIconSizes) fs.writeFileSync(path.join(folder, `icon-${size}.png`), pngOf(drawIcon(size), { level: 9 }));
