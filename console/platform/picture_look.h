// SPDX-License-Identifier: GPL-2.0-or-later
// The pure arithmetic of a shown picture: the colours of adapter values, where the 4:3
// picture stands in a window (or canvas) of any size, and the size a window opens at.
//
// Invariants: a colour channel is one of 0x00, 0x55, 0xAA, 0xFF; the picture rect has the
// 4:3 shape to within a pixel, lies inside the window and is centred in it.
#pragma once

#include <cstdint>

namespace console::picture {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of a 6-bit adapter value rgbRGB; bits above 5 are ignored.
Rgb rgb_of_adapter_value(std::uint8_t value);

// The adapter value of text colour 0..15 in the standard palette (6 is brown, 8..15 the
// bright ones).
std::uint8_t standard_adapter_value(int colour);

// As 0xAARRGGBB, the texture's pixel format.
inline std::uint32_t argb_of(Rgb colour) {
  return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         colour.blue;
}

// How a picture's pixels hold their colours: 0xAARRGGBB words (a texture's), or the bytes R,
// G, B, A in memory, as a canvas's image data (0xAABBGGRR words, little-endian).
enum class PixelOrder { kArgb, kRgbaBytes };

inline std::uint32_t pixel_of(Rgb colour, PixelOrder order) {
  if (order == PixelOrder::kArgb) return argb_of(colour);
  return 0xFF000000u | (std::uint32_t{colour.blue} << 16) | (std::uint32_t{colour.green} << 8) |
         colour.red;
}

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

inline constexpr int kShownWidth = 640;  // the 4:3 shape: 350 rows as tall as 480
inline constexpr int kShownHeight = 480;

// The largest 4:3 rect that fits the window, centred; bars above and below or left and
// right take what is left. Empty for an empty window.
Rect picture_rect(int window_width, int window_height);

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The largest 4:3 size in steps of 320x240 within 85% of the usable display area, at least
// 640x480 (a small display gets that, and the window manager may shrink it).
Size opening_size(int display_width, int display_height);

}  // namespace console::picture
