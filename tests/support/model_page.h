// SPDX-License-Identifier: GPL-2.0-or-later
// A picture of what the window should show, for the screenshot check: 640x350 colour numbers
// of the standard palette, kept in a file as a binary PGM (P5, largest value 15) that any
// image viewer opens. A text screen becomes such a picture through the 8x14 glyphs, with no
// cursor drawn and blinking cells shown lit.
//
// Beside a page, a grid file keeps the text screen under it (a terminal shows its characters
// as characters): a line of the screen mode ("text" or "graphics") and the cursor (its row,
// column and "shown" or "hidden"), then the 25x80 cells row by row, each its code page 437
// character and attribute byte.
//
// Invariants: a page file holds exactly kGraphicsWidth x kGraphicsHeight values 0..15; a
// grid file holds a mode and exactly kRows x kColumns cells; a file that does not is refused
// whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/glyphs.h"
#include "console/screen_state.h"

namespace model_page {

inline int text_colour_at(const console::ScreenState& screen, int x, int y) {
  const auto& cell = screen.at(y / console::kGlyphHeight + 1, x / console::kGlyphWidth + 1);
  const auto bits =
      console::cp437_glyphs()[cell.character][static_cast<std::size_t>(y % console::kGlyphHeight)];
  const bool lit = (bits & (0x80 >> (x % console::kGlyphWidth))) != 0;
  return lit ? console::foreground_of(cell.attribute) : console::background_of(cell.attribute);
}

inline console::GraphicsPage text_page(const console::ScreenState& screen) {
  console::GraphicsPage page{};
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)] =
          static_cast<std::uint8_t>(text_colour_at(screen, x, y));
    }
  }
  return page;
}

inline bool write_page(const std::string& path, const console::GraphicsPage& page) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << console::kGraphicsWidth << ' ' << console::kGraphicsHeight << "\n15\n";
  out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
  return static_cast<bool>(out);
}

inline bool read_page(const std::string& path, console::GraphicsPage& page) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (!in || magic != "P5" || width != console::kGraphicsWidth ||
      height != console::kGraphicsHeight || maximum != 15) {
    return false;
  }
  const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() != page.size()) return false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto value = static_cast<unsigned char>(bytes[i]);
    if (value > 15) return false;
    page[i] = value;
  }
  return true;
}

struct Grid {
  console::ScreenMode mode = console::ScreenMode::Text80x25;
  console::ScreenState text;
};

inline bool write_grid(const std::string& path, const Grid& grid) {
  std::ofstream out(path, std::ios::binary);
  out << (grid.mode == console::ScreenMode::Text80x25 ? "text" : "graphics") << ' '
      << grid.text.cursor_row << ' ' << grid.text.cursor_column << ' '
      << (grid.text.cursor_visible ? "shown" : "hidden") << '\n';
  for (const auto& row : grid.text.cells) {
    for (const auto& cell : row) out << cell.character << cell.attribute;
  }
  return static_cast<bool>(out);
}

inline bool read_grid(const std::string& path, Grid& grid) {
  std::ifstream in(path, std::ios::binary);
  std::string mode;
  std::string cursor;
  in >> mode >> grid.text.cursor_row >> grid.text.cursor_column >> cursor;
  in.get();
  if (!in || (mode != "text" && mode != "graphics") || (cursor != "shown" && cursor != "hidden") ||
      grid.text.cursor_row < 1 || grid.text.cursor_row > console::kRows ||
      grid.text.cursor_column < 1 || grid.text.cursor_column > console::kColumns + 1)
    return false;
  grid.mode =
      mode == "text" ? console::ScreenMode::Text80x25 : console::ScreenMode::Graphics640x350;
  grid.text.cursor_visible = cursor == "shown";
  const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() != static_cast<std::size_t>(console::kRows * console::kColumns * 2))
    return false;
  std::size_t at = 0;
  for (auto& row : grid.text.cells) {
    for (auto& cell : row) {
      cell.character = static_cast<std::uint8_t>(bytes[at++]);
      cell.attribute = static_cast<std::uint8_t>(bytes[at++]);
    }
  }
  return true;
}

// A page NAME.pgm with the grid NAME.grid beside it, as morav_expected_pages writes them.
inline bool read_page_and_grid(const std::string& name, console::GraphicsPage& page, Grid& grid) {
  return read_page(name + ".pgm", page) && read_grid(name + ".grid", grid);
}

}  // namespace model_page
