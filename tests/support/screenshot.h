// SPDX-License-Identifier: GPL-2.0-or-later
// What the screenshot checks share: a screenshot read from a binary PPM (what `import`
// writes), the 16 standard colours as the display shows them, and a page compared with the
// shot at the centre of every model pixel, where the page stands in a rect of the shot.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/display.h"

namespace screenshot {

constexpr unsigned kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  unsigned at(int x, int y) const {
    const auto place = static_cast<std::size_t>((y * width + x) * 3);
    return (unsigned{rgb[place]} << 16) | (unsigned{rgb[place + 1]} << 8) | rgb[place + 2];
  }
};

inline bool read_ppm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  auto number = [&in] {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    int value = 0;
    in >> value;
    return value;
  };
  image.width = number();
  image.height = number();
  const int maximum = number();
  in.get();
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return false;
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return image.rgb.size() >= static_cast<std::size_t>(image.width) * image.height * 3;
}

// Whether each channel of `got` is within `tolerance` of `want`'s.
inline bool near(unsigned got, unsigned want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// Where a page stands in the shot, in the shot's pixels.
struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The shot's pixel at the centre of the model pixel (x, y).
inline int shot_x(const Rect& rect, int x) {
  return static_cast<int>(rect.left + (x + 0.5) * rect.width / console::kGraphicsWidth);
}
inline int shot_y(const Rect& rect, int y) {
  return static_cast<int>(rect.top + (y + 0.5) * rect.height / console::kGraphicsHeight);
}

// Whether every model pixel's centre falls in the shot.
inline bool holds(const Image& shot, const Rect& rect) {
  return shot_x(rect, console::kGraphicsWidth - 1) < shot.width &&
         shot_y(rect, console::kGraphicsHeight - 1) < shot.height;
}

// How many places differ, and the first of them in words.
struct Verdict {
  long wrong = 0;
  std::string first;
  void note(const char* format, int a, int b, int c, int d, unsigned got, unsigned want) {
    if (wrong++ != 0) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d, got, want);
    first = line;
  }
};

// The shot at the centre of every model pixel, against `colour_at(x, y)` (a colour number),
// each channel within `tolerance`. The rect must be held by the shot (`holds`).
template <typename ColourAt>
Verdict check_page(const Image& shot, const Rect& rect, ColourAt colour_at, int tolerance) {
  Verdict verdict;
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      const int px = shot_x(rect, x);
      const int py = shot_y(rect, y);
      const unsigned got = shot.at(px, py);
      const unsigned want = kColours[colour_at(x, y)];
      if (!near(got, want, tolerance))
        verdict.note("first at model (%d,%d), shot (%d,%d): %06X, not %06X", x, y, px, py, got,
                     want);
    }
  }
  return verdict;
}

}  // namespace screenshot
