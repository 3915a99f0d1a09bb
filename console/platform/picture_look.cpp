// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_look.h"

#include <algorithm>
#include <array>

#include "console/graphics_screen.h"

namespace console::picture {
namespace {

// A channel: the high-intensity bit gives two thirds, the low-intensity bit one third.
std::uint8_t channel(std::uint8_t value, int high_bit, int low_bit) {
  const int high = (value >> high_bit) & 1;
  const int low = (value >> low_bit) & 1;
  // The two shares add up without overflow: both bits set give 0xAA + 0x55 = 0xFF.
  return static_cast<std::uint8_t>(high * 0xAA + low * 0x55);
}

}  // namespace

Rgb rgb_of_adapter_value(std::uint8_t value) {
  // For 0x14, bits 2 and 4 are set, so red is 0xAA, green 0x55 and blue 0: brown.
  return Rgb{channel(value, 2, 5), channel(value, 1, 4), channel(value, 0, 3)};
}

// The mask keeps the index within the sixteen entries; 16 wraps to colour 0.
std::uint8_t standard_adapter_value(int colour) { return kStandardPalette[colour & 0x0F]; }

Rect picture_rect(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return Rect{};
  // Whichever side limits the picture, in integers: width * 3 against height * 4.
  int width = window_width;
  int height = window_height;
  // Cross-multiplying avoids a rounded ratio, and long long keeps the products from overflowing. A
  // 1000x600 window compares 3000 with 2400, so height limits it: the picture is 800 wide with x
  // at 100.
  if (static_cast<long long>(window_width) * 3 > static_cast<long long>(window_height) * 4) {
    width = std::max(1, static_cast<int>(static_cast<long long>(window_height) * 4 / 3));
  } else {
    // A window one pixel wide would round to height 0; the floor of 1 keeps the rect non-empty.
    height = std::max(1, static_cast<int>(static_cast<long long>(window_width) * 3 / 4));
  }
  return Rect{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

Size opening_size(int display_width, int display_height) {
  constexpr int kStepWidth = kShownWidth / 2;
  constexpr int kStepHeight = kShownHeight / 2;
  const int by_width = static_cast<int>(display_width * 85LL / 100 / kStepWidth);
  const int by_height = static_cast<int>(display_height * 85LL / 100 / kStepHeight);
  // A 1920x1080 display allows 5 steps across and 3 down, so the window opens at 960x720.
  const int steps = std::max(2, std::min(by_width, by_height));
  return Size{kStepWidth * steps, kStepHeight * steps};
}

}  // namespace console::picture
