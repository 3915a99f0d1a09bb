// terminal_shot_check SHOT.ppm PAGE LINES COLUMNS sixel|kitty TOLERANCE: checks a screenshot of a
// whole terminal window (no border, no padding: LINES x COLUMNS cells from its top-left corner, and
// less than a cell to spare at the right and the bottom) against an expected page of
// morav_expected_pages, PAGE being its name without .pgm/.grid. Says MATCH, or how much differs and
// the first place.
//
// A graphics page stands where the presenter puts it for the way named (the largest 4:3
// picture in the 80x25 cell area centred in the terminal, its top-left on a cell corner; a
// sixel picture off the last line); the shot is sampled at
// the centre of every model pixel there, each channel within TOLERANCE of the colour.
// A text page is shown in the terminal's own font, so it is checked by cell: a cell whose
// glyph draws nothing must show its background at its centre, and any other must hold a
// pixel of its foreground (within TOLERANCE) somewhere in it. The cursor's cell is the
// terminal's to draw, and left out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/glyphs.h"
#include "console/platform/terminal_picture.h"
#include "console/platform/terminal_pictures.h"
#include "tests/window/model_page.h"

namespace {

// The 16 standard colours as the display shows them.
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

bool read_ppm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  if (!in || magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return false;
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return image.rgb.size() >= static_cast<std::size_t>(image.width) * image.height * 3;
}

bool near(unsigned got, unsigned want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The picture's place in pixels: where the presenter puts it (its unit tests pin the rules).
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

Rect picture_rect(int lines, int columns, int cell_width, int cell_height, bool sixel) {
  const console::terminal::CellSize cell{cell_width, cell_height};
  const auto place = sixel ? console::terminal::sixel_place(
                                 {lines, columns, columns * cell_width, lines * cell_height}, cell)
                           : console::terminal::place_picture(lines, columns, cell);
  return {place.left * cell_width, place.top * cell_height, place.width, place.height};
}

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

Verdict check_picture(const Image& shot, const console::GraphicsPage& page, const Rect& rect,
                      int tolerance) {
  Verdict verdict;
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      const int px = rect.left + static_cast<int>((x + 0.5) * rect.width / console::kGraphicsWidth);
      const int py =
          rect.top + static_cast<int>((y + 0.5) * rect.height / console::kGraphicsHeight);
      const unsigned got = shot.at(px, py);
      const unsigned want =
          kColours[page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)]];
      if (!near(got, want, tolerance))
        verdict.note("first at model (%d,%d), shot (%d,%d): %06X, not %06X", x, y, px, py, got,
                     want);
    }
  }
  return verdict;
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
  if (!read_ppm(argv[1], shot)) {
    std::printf("UNREADABLE %s\n", argv[1]);
    return 1;
  }
  const std::string page_name = argv[2];
  console::GraphicsPage page{};
  model_page::Grid grid;
  if (!model_page::read_page(page_name + ".pgm", page) ||
      !model_page::read_grid(page_name + ".grid", grid)) {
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
  const Verdict verdict =
      grid.mode == console::ScreenMode::Graphics640x350
          ? check_picture(shot, page,
                          picture_rect(lines, columns, cell_width, cell_height, way == "sixel"),
                          tolerance)
          : check_text(shot, grid.text, lines, columns, cell_width, cell_height, tolerance);
  if (verdict.wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld %s; %s\n", verdict.wrong,
              grid.mode == console::ScreenMode::Graphics640x350 ? "pixels" : "cells",
              verdict.first.c_str());
  return 1;
}
