// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/dissolve.h"

#include <algorithm>

namespace morav {

console::PixelPoint dissolve_pixel(std::uint32_t value) {
  // Each group of eight values starts at the pixel after the group's first one, so the
  // value that is a multiple of 8 covers the group's first pixel.
  const std::uint32_t index = 8 * ((value - 1) / 8) + value % 8;
  return {static_cast<int>(index % console::kGraphicsWidth),
          static_cast<int>(index / console::kGraphicsWidth)};
}

namespace {

int changed_colour(int old_colour, int colour, DissolveFunction function) {
  return function == DissolveFunction::Xor ? ((old_colour ^ colour) & 15) : colour;
}

}  // namespace

void dissolve(console::TextConsole& console, int colour, DissolveFunction function) {
  using std::chrono::milliseconds;
  constexpr std::uint32_t kPixelsPerFrame =
      (kDissolvePixels + kDissolveFrames - 1) / kDissolveFrames;
  const milliseconds start = console.now();
  std::uint32_t changed = 0;
  int frame = 0;
  // Each frame ends at its place on the clock, so slow presenting shortens the sleeps
  // instead of stretching the whole.
  const auto end_frame = [&] {
    ++frame;
    const milliseconds due = start + kDissolveTime * frame / kDissolveFrames;
    console.pause(std::max(milliseconds{0}, due - console.now()));
  };
  visit_dissolve_order([&](console::PixelPoint pixel) {
    const int old_colour =
        function == DissolveFunction::Xor ? console.get_pixel(pixel.x, pixel.y) : 0;
    console.set_pixel(pixel.x, pixel.y, changed_colour(old_colour, colour, function));
    if (++changed % kPixelsPerFrame == 0) end_frame();
  });
  if (frame < kDissolveFrames) end_frame();
}

void dissolve_away(console::TextConsole& console) {
  dissolve(console, 7, DissolveFunction::Xor);
  console.wait_for_key(1);
  dissolve(console, 0, DissolveFunction::Replace);
}

}  // namespace morav
