// SPDX-License-Identifier: GPL-2.0-or-later
// The least a program built as the site's programs are (add_web_program: Asyncify, the
// page's own folder) does to show a first frame: a 640x350 picture put on the canvas, as it
// is or scaled as the site's is, then a wait that gives the page back. bench/web.mjs times
// its first frame beside the programs'.
#include <emscripten.h>

#include <cstdint>
#include <vector>

// With ?scaled the picture is drawn as the site's canvas draws its first one: put on a page
// of its own, then drawn with smoothing off onto a canvas of the largest whole multiple of it
// within the 4:3 box the window holds, which the browser scales to that box.
EM_JS(void, floor_put, (const std::uint32_t* pixels, int width, int height), {
  const screen = document.getElementById('screen');
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  const picture = new ImageData(bytes, width, height);
  if (new URLSearchParams(location.search).has('scaled')) {
    const ratio = window.devicePixelRatio || 1;
    const boxWidth = Math.min(innerWidth, innerHeight * 4 / 3) * ratio;
    const boxHeight = boxWidth * 3 / 4;
    screen.width = width * Math.max(1, Math.floor(boxWidth / width));
    screen.height = height * Math.max(1, Math.floor(boxHeight / height));
    screen.style.width = (boxWidth / ratio) + 'px';
    screen.style.height = (boxHeight / ratio) + 'px';
    const page = document.createElement('canvas');
    page.width = width;
    page.height = height;
    page.getContext('2d', {alpha : false}).putImageData(picture, 0, 0);
    const context = screen.getContext('2d', {alpha : false});
    context.imageSmoothingEnabled = false;
    context.drawImage(page, 0, 0, width, height, 0, 0, screen.width, screen.height);
  } else {
    screen.getContext('2d', {alpha : false}).putImageData(picture, 0, 0);
  }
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
