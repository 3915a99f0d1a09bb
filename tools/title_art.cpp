// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/title_art.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "console/glyphs.h"
#include "morav/picture_file.h"

namespace morav {

namespace {

constexpr int kLetterGap = 1;
constexpr int kSubtitleRow = 11;

// A one-bit picture, row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  bool at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return bits[static_cast<std::size_t>(y) * width + x] != 0;
  }
  void set(int x, int y) { bits[static_cast<std::size_t>(y) * width + x] = 1; }
};

// The text's glyphs set close, each cut to its ink with one free column between letters
// (a blank keeps its whole cell), as a word rather than a row of cells.
Bitmap text_bitmap(std::string_view text) {
  struct Span {
    int first, last;
  };
  std::vector<Span> spans;
  int width = 0;
  for (char c : text) {
    const console::Glyph& glyph = console::cp437_glyphs()[static_cast<std::uint8_t>(c)];
    std::uint8_t ink = 0;
    for (std::uint8_t row : glyph) ink |= row;
    Span span{0, console::kGlyphWidth - 1};
    if (ink != 0) {
      while ((ink & (0x80u >> span.first)) == 0) ++span.first;
      while ((ink & (0x80u >> span.last)) == 0) --span.last;
    }
    spans.push_back(span);
    width += span.last - span.first + 1 + kLetterGap;
  }
  Bitmap map{width - kLetterGap, console::kGlyphHeight, {}};
  map.bits.assign(static_cast<std::size_t>(map.width) * map.height, 0);
  int left = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const console::Glyph& glyph = console::cp437_glyphs()[static_cast<std::uint8_t>(text[k])];
    for (int y = 0; y < console::kGlyphHeight; ++y) {
      for (int i = spans[k].first; i <= spans[k].last; ++i) {
        if ((glyph[y] & (0x80u >> i)) != 0) map.set(left + i - spans[k].first, y);
      }
    }
    left += spans[k].last - spans[k].first + 1 + kLetterGap;
  }
  return map;
}

// Twice the size with the diagonals smoothed (the EPX rule), so that large letters keep
// their curves instead of turning into stairs of blocks.
Bitmap smooth_double(const Bitmap& in) {
  Bitmap out{in.width * 2, in.height * 2, {}};
  out.bits.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const bool p = in.at(x, y);
      const bool up = in.at(x, y - 1);
      const bool right = in.at(x + 1, y);
      const bool left = in.at(x - 1, y);
      const bool down = in.at(x, y + 1);
      const bool corners[4] = {
          (left == up && left != down && up != right) ? up : p,
          (up == right && up != left && right != down) ? right : p,
          (down == left && down != right && left != up) ? left : p,
          (right == down && right != up && down != left) ? down : p,
      };
      for (int c = 0; c < 4; ++c) {
        if (corners[c]) out.set(2 * x + c % 2, 2 * y + c / 2);
      }
    }
  }
  return out;
}

// The doubling leaves a checker where two strokes meet only corner to corner; it is filled,
// so that they join instead.
void join_corners(Bitmap& map) {
  for (int y = 0; y + 1 < map.height; ++y) {
    for (int x = 0; x + 1 < map.width; ++x) {
      const bool a = map.at(x, y);
      const bool b = map.at(x + 1, y);
      const bool c = map.at(x, y + 1);
      const bool d = map.at(x + 1, y + 1);
      if (a == d && b == c && a != b) {
        map.set(x, y);
        map.set(x + 1, y);
        map.set(x, y + 1);
        map.set(x + 1, y + 1);
      }
    }
  }
}

struct NameLook {
  int scale_steps;  // each doubles the size
  int top;          // pixel row of the top of the scaled cells
  int shadow_dx, shadow_dy;
  int shadow_colour;
};
constexpr NameLook kName = {3, 6, 5, 4, 1};

// The letters' colour by the row of the 8x14 cell it comes from: yellow down to the middle
// of the small letters, then light red, and red from just above the baseline.
int name_colour(int cell_row) {
  if (cell_row <= 7) return 14;
  if (cell_row <= 9) return 12;
  return 4;
}

void draw_name(console::GraphicsScreen& screen) {
  Bitmap map = text_bitmap(kTitleName);
  for (int k = 0; k < kName.scale_steps; ++k) {
    map = smooth_double(map);
    join_corners(map);
  }
  const int left = (console::kGraphicsWidth - map.width) / 2;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (map.at(x, y)) {
        screen.set_pixel(left + x + kName.shadow_dx, kName.top + y + kName.shadow_dy,
                         kName.shadow_colour);
      }
    }
  }
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (map.at(x, y)) {
        screen.set_pixel(left + x, kName.top + y, name_colour(y >> kName.scale_steps));
      }
    }
  }
}

void print_centred(console::GraphicsScreen& screen, int row, std::string_view text, int colour) {
  const int column = (80 - static_cast<int>(text.size())) / 2 + 1;
  for (std::size_t k = 0; k < text.size(); ++k) {
    screen.paint_cell(row, column + static_cast<int>(k), static_cast<std::uint8_t>(text[k]),
                      colour);
  }
}

struct CurveLook {
  int period;
  int colour;
  std::string_view name;
};
constexpr CurveLook kCurves[] = {{23, 11, "Physical"}, {28, 13, "Emotions"}, {33, 10, "Intellect"}};

// The curves run over 38 days at the month chart's 16 pixels a day, in text rows 14 to 21.
constexpr int kCurveLeft = 16;
constexpr int kCurveRight = 623;
constexpr int kCurveMiddle = 238;
constexpr int kCurveAmplitude = 44;
constexpr int kDayWidth = 16;
// Days lived at the left edge: there the three cycles stand about a third of a turn apart.
constexpr double kFirstDay = 3820.0;

int curve_y(int x, int period) {
  const double day = kFirstDay + static_cast<double>(x - kCurveLeft) / kDayWidth;
  return static_cast<int>(
      std::lround(kCurveMiddle - kCurveAmplitude * std::sin(2 * std::numbers::pi * day / period)));
}

// Two pixels deep, bolder than the month chart's curves.
void draw_curves(console::GraphicsScreen& screen) {
  screen.draw_line(kCurveLeft, kCurveMiddle, kCurveRight, kCurveMiddle, 8, 0x8888);
  for (const CurveLook& curve : kCurves) {
    for (int depth = 0; depth < 2; ++depth) {
      screen.set_pixel(kCurveLeft, curve_y(kCurveLeft, curve.period) + depth, curve.colour);
      for (int x = kCurveLeft; x <= kCurveRight; ++x) {
        screen.draw_line_to(x, curve_y(x, curve.period) + depth, curve.colour);
      }
    }
  }
}

// Each name after a short stroke in its curve's colour, the three centred as one line.
void draw_legend(console::GraphicsScreen& screen) {
  constexpr int kGap = 6;
  int length = 0;
  for (const CurveLook& curve : kCurves) length += 3 + static_cast<int>(curve.name.size());
  length += kGap * 2;
  int column = (80 - length) / 2 + 1;
  for (const CurveLook& curve : kCurves) {
    screen.paint_cell(kTitleLegendRow, column, 196, curve.colour);
    screen.paint_cell(kTitleLegendRow, column + 1, 196, curve.colour);
    column += 3;
    for (char c : curve.name) {
      screen.paint_cell(kTitleLegendRow, column++, static_cast<std::uint8_t>(c), curve.colour);
    }
    column += kGap;
  }
}

}  // namespace

void draw_title(console::GraphicsScreen& screen) {
  screen.clear_active_page();
  draw_name(screen);
  print_centred(screen, kSubtitleRow, "your three cycles, month by month", 3);
  draw_curves(screen);
  draw_legend(screen);
  print_centred(screen, kTitleKeyRow, kTitleKeyLine, kTitleKeyColour);
}

TitleFiles title_files(const console::GraphicsScreen& screen) {
  return {picture_file_bytes(screen.get_picture(0, 0, kPictureWidth, kPictureHeight)),
          picture_file_bytes(screen.get_picture(0, kTitleSplitRow, kPictureWidth, kPictureHeight))};
}

}  // namespace morav
