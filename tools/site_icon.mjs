// node tools/site_icon.mjs OUT_FOLDER: draws the site's icon, the three cycles as morav draws
// them (physical light cyan, sensitivity light magenta, intellectual light green) over a grey
// middle line on a dark ground, as icon-192.png and icon-512.png. Drawn at build time, so
// that no picture is kept in the repository. node's built-ins only.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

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

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

// An RGB picture as the bytes of a PNG file.
function pngOf({ width, height, rgb }) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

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
for (const size of kIconSizes) fs.writeFileSync(path.join(folder, `icon-${size}.png`), pngOf(drawIcon(size)));
