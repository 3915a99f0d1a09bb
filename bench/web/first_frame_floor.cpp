// SPDX-License-Identifier: GPL-2.0-or-later
// The least a program built as the site's programs are (add_web_program: Asyncify, the
// page's own folder) does to show a first frame: a 640x350 picture put on the canvas, then
// a wait that gives the page back. bench/web.mjs times its first frame beside the programs'.
#include <emscripten.h>

#include <cstdint>
#include <vector>

EM_JS(void, floor_put, (const std::uint32_t* pixels, int width, int height), {
  const context = document.getElementById('screen').getContext('2d', {alpha : false});
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0);
  window.biorhythm.firstFrameAt = performance.now();
  window.biorhythm.frames = 1;
  window.biorhythm.idle = true;
});

int main() {
  constexpr int kWidth = 640;
  constexpr int kHeight = 350;
  constexpr std::uint32_t kBlueRgba = 0xFFAA0000u;  // the bytes 00 00 AA FF
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, kBlueRgba);
  floor_put(pixels.data(), kWidth, kHeight);
  for (;;) emscripten_sleep(1000);
}
