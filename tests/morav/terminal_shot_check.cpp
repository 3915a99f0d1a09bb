// SPDX-License-Identifier: GPL-2.0-or-later
// terminal_shot_check SHOT.ppm PAGE LINES COLUMNS sixel|kitty TOLERANCE: checks a screenshot of a
// whole terminal window (no border, no padding: LINES x COLUMNS cells from its top-left corner, and
// less than a cell to spare at the right and the bottom) against an expected page of
// morav_expected_pages, PAGE being its name without .pgm/.grid. Says MATCH, or how much differs and
// the first place.
//
// A graphics page stands where the presenter puts it for the way named (the largest 4:3
// picture in the whole terminal, a whole multiple of 640x480 where it is that large,
// centred, its top-left on a cell corner; a sixel picture off the last line), a place
// worked out here; the shot is sampled at the centre of every model pixel there, each
// channel within TOLERANCE of the colour.
// A text page is shown in the terminal's own font, so it is checked by cell: a cell whose
// glyph draws nothing must show its background at its centre, and any other must hold a
// pixel of its foreground (within TOLERANCE) somewhere in it. The cursor's cell is the
// terminal's to draw, and left out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/glyphs.h"
#include "tests/support/model_page.h"
#include "tests/support/screenshot.h"

namespace {

using screenshot::Image;
using screenshot::kColours;
using screenshot::near;
using screenshot::Verdict;

enum class Way { kSixel, kKitty };
constexpr int kSixelBand = 6;  // rows

// The picture's place in pixels, worked out here rather than by the presenter: the whole
// terminal's pixels, for sixel only those above its last line less the 5 rows a band of 6
// may paint below the picture's last row; in them the largest 4:3 picture, or where that is
// 640 wide or more the largest whole multiple of 640x480; centred, its top-left corner moved
// up and left to a cell corner.
screenshot::Rect picture_rect(int lines, int columns, int cell_width, int cell_height, Way way) {
  const int area_width = columns * cell_width;
  const int area_height =
      way == Way::kSixel ? (lines - 1) * cell_height - (kSixelBand - 1) : lines * cell_height;
  const bool wide = area_width * 3 > area_height * 4;
  int width = wide ? area_height * 4 / 3 : area_width;
  int height = wide ? area_height : area_width * 3 / 4;
  if (width >= console::kGraphicsWidth) {
    const int times = width / console::kGraphicsWidth;
    width = times * 640;
    height = times * 480;
  }
  const int left = (area_width - width) / 2 / cell_width * cell_width;
  const int top = (area_height - height) / 2 / cell_height * cell_height;
  return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(width),
          static_cast<double>(height)};
}

bool glyph_draws(std::uint8_t character) {
  for (const auto bits : console::cp437_glyphs()[character])
    if (bits != 0) return true;
  return false;
}

Verdict check_text(const Image& shot, const console::ScreenState& text, int lines, int columns,
                   int cell_width, int cell_height, int tolerance) {
  Verdict verdict;
  const int top = (lines - console::kRows) / 2;
  const int left = (columns - console::kColumns) / 2;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const bool cursor = text.cursor_visible && text.cursor_row == row &&
                          std::min(text.cursor_column, console::kColumns) == column;
      if (cursor) continue;
      const auto& cell = text.at(row, column);
      const int x0 = (left + column - 1) * cell_width;
      const int y0 = (top + row - 1) * cell_height;
      const unsigned background = kColours[console::background_of(cell.attribute)];
      const unsigned foreground = kColours[console::foreground_of(cell.attribute)];
      if (!glyph_draws(cell.character) || foreground == background) {
        const unsigned got = shot.at(x0 + cell_width / 2, y0 + cell_height / 2);
        if (!near(got, background, tolerance))
          verdict.note("first at row %d column %d, shot (%d,%d): %06X, not the background %06X",
                       row, column, x0 + cell_width / 2, y0 + cell_height / 2, got, background);
        continue;
      }
      bool inked = false;
      for (int y = y0; y < y0 + cell_height && !inked; ++y)
        for (int x = x0; x < x0 + cell_width && !inked; ++x)
          inked = near(shot.at(x, y), foreground, tolerance);
      if (!inked)
        verdict.note("first at row %d column %d, cell at (%d,%d): %06X nowhere in it (%06X)", row,
                     column, x0, y0, foreground,
                     shot.at(x0 + cell_width / 2, y0 + cell_height / 2));
    }
  }
  return verdict;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string way = argc == 7 ? argv[5] : "";
  if (argc != 7 || (way != "sixel" && way != "kitty")) {
    std::fprintf(stderr,
                 "usage: terminal_shot_check SHOT.ppm PAGE LINES COLUMNS sixel|kitty TOLERANCE\n");
    return 2;
  }
  Image shot;
  if (!screenshot::read_ppm(argv[1], shot)) {
    std::printf("UNREADABLE %s\n", argv[1]);
    return 1;
  }
  const std::string page_name = argv[2];
  console::GraphicsPage page{};
  model_page::Grid grid;
  if (!model_page::read_page_and_grid(page_name, page, grid)) {
    std::printf("UNREADABLE %s.pgm or .grid\n", page_name.c_str());
    return 1;
  }
  const int lines = std::atoi(argv[3]);
  const int columns = std::atoi(argv[4]);
  const int tolerance = std::atoi(argv[6]);
  const int cell_width = columns > 0 ? shot.width / columns : 0;
  const int cell_height = lines > 0 ? shot.height / lines : 0;
  if (lines < console::kRows || columns < console::kColumns || cell_width == 0 ||
      cell_height == 0) {
    std::printf("SIZE shot %dx%d holds no %dx%d cells of 80x25 or more\n", shot.width, shot.height,
                columns, lines);
    return 1;
  }
  const bool graphics = grid.mode == console::ScreenMode::Graphics640x350;
  const screenshot::Rect rect = picture_rect(lines, columns, cell_width, cell_height,
                                             way == "sixel" ? Way::kSixel : Way::kKitty);
  if (graphics && !screenshot::holds(shot, rect)) {
    std::printf("SMALL shot %dx%d\n", shot.width, shot.height);
    return 1;
  }
  const auto page_colour = [&page](int x, int y) {
    return page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)];
  };
  const Verdict verdict =
      graphics ? screenshot::check_page(shot, rect, page_colour, tolerance)
               : check_text(shot, grid.text, lines, columns, cell_width, cell_height, tolerance);
  if (verdict.wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld %s; %s\n", verdict.wrong, graphics ? "pixels" : "cells",
              verdict.first.c_str());
  return 1;
}
