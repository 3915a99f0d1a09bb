// SPDX-License-Identifier: GPL-2.0-or-later
// terminal_rows_check CAPTURE PAGE direct|256|16: checks a tmux pane of 80x25 or more,
// captured with its colours (`tmux capture-pane -p -e -N`), against an expected page of
// morav_expected_pages (PAGE is its name without .pgm/.grid). Says MATCH, or how many cells
// differ and the first.
//
// The expected cells are worked out here from the page itself, not by the presenter's
// encoders: a graphics page as characters and half blocks in the colour depth named, or in
// a pane holding 80x25 twice or more as characters and quadrants that many times as large;
// a text page as its characters in their PC colours, 80x25 in the middle. The capture is read into
// cells (character, foreground, background) by its SGR sequences, so that only what a reader sees
// counts: the foreground of a space is not compared, nor the spelling of a colour (38;5;1 and 31
// are the same colour).
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/display.h"
#include "console/glyphs.h"
#include "console/screen_state.h"
#include "tests/support/model_page.h"
#include "tests/support/screenshot.h"

namespace {

// A colour as the terminal keeps it: its default, one of its indexed colours, or RGB.
struct Colour {
  enum class Kind { kDefault, kIndexed, kRgb } kind = Kind::kDefault;
  unsigned value = 0;
  bool operator==(const Colour&) const = default;
  std::string text() const {
    char out[24];
    if (kind == Kind::kDefault) return "default";
    if (kind == Kind::kIndexed)
      std::snprintf(out, sizeof out, "colour %u", value);
    else
      std::snprintf(out, sizeof out, "#%06X", value);
    return out;
  }
};

struct Cell {
  char32_t character = U' ';
  Colour foreground;
  Colour background;
  bool seen_alike(const Cell& other) const {
    return character == other.character && background == other.background &&
           (character == U' ' || foreground == other.foreground);
  }
  std::string text() const {
    char out[96];
    std::snprintf(out, sizeof out, "U+%04X in %s on %s", static_cast<unsigned>(character),
                  foreground.text().c_str(), background.text().c_str());
    return out;
  }
};

struct Pen {
  Colour foreground;
  Colour background;
  bool bold = false;
};

Colour indexed(int number) { return {Colour::Kind::kIndexed, static_cast<unsigned>(number)}; }

void apply_sgr(std::string_view parameters, Pen& pen) {
  std::vector<int> numbers{0};
  for (const char c : parameters) {
    if (c == ';' || c == ':')
      numbers.push_back(0);
    else if (c >= '0' && c <= '9')
      numbers.back() = numbers.back() * 10 + (c - '0');
  }
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    const int n = numbers[at];
    if (n == 0)
      pen = Pen{};
    else if (n == 1)
      pen.bold = true;
    else if (n == 22)
      pen.bold = false;
    else if (n >= 30 && n <= 37)
      pen.foreground = indexed(n - 30);
    else if (n >= 90 && n <= 97)
      pen.foreground = indexed(n - 90 + 8);
    else if (n == 39)
      pen.foreground = {};
    else if (n >= 40 && n <= 47)
      pen.background = indexed(n - 40);
    else if (n >= 100 && n <= 107)
      pen.background = indexed(n - 100 + 8);
    else if (n == 49)
      pen.background = {};
    else if ((n == 38 || n == 48) && at + 1 < numbers.size()) {
      Colour colour;
      if (numbers[at + 1] == 5 && at + 2 < numbers.size()) {
        colour = indexed(numbers[at + 2]);
        at += 2;
      } else if (numbers[at + 1] == 2 && at + 4 < numbers.size()) {
        colour = {Colour::Kind::kRgb,
                  static_cast<unsigned>((numbers[at + 2] << 16) | (numbers[at + 3] << 8) |
                                        numbers[at + 4])};
        at += 4;
      }
      (n == 38 ? pen.foreground : pen.background) = colour;
    }
  }
}

// The cells of rows of text with SGR colours; the pen carries on from row to row, as tmux's
// capture has it. Other escape sequences are skipped.
std::vector<std::vector<Cell>> cells_of(std::string_view text) {
  std::vector<std::vector<Cell>> rows(1);
  Pen pen;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0x1B) {
      std::size_t end = at + 1;
      if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
        if (end < text.size() && text[end] == 'm')
          apply_sgr(text.substr(at + 2, end - at - 2), pen);
      }
      at = end + 1;
      continue;
    }
    if (byte == '\n') {
      rows.emplace_back();
      ++at;
      continue;
    }
    const console::Decoded decoded = console::decode_utf8(text, at);
    const char32_t character = decoded.character.value_or(U'\uFFFD');
    Colour foreground = pen.foreground;
    if (pen.bold && foreground.kind == Colour::Kind::kIndexed && foreground.value < 8)
      foreground.value += 8;
    rows.back().push_back({character, foreground, pen.background});
    at += decoded.length;
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

enum class Depth { kDirect, k256, k16 };

// The PC colour each of the terminal's first 16 colours is set to: the terminal counts red,
// green, blue, the PC blue, green, red; the same swap takes a PC colour to the terminal's.
constexpr std::array<int, 16> kPcOfTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                               8, 12, 10, 14, 9, 13, 11, 15};
// The xterm 256-colour entry nearest each PC colour (its 6x6x6 cube, or its greys for the
// two greys: 0xAAAAAA is grey 168, 0x555555 grey 88).
constexpr std::array<int, 16> k256OfPc = {16,  19, 34, 37, 124, 127, 130, 248,
                                          240, 63, 83, 87, 203, 207, 227, 231};

// How PC colour `pc` reaches the terminal in a depth.
Colour colour_in(int pc, Depth depth) {
  const auto index = static_cast<std::size_t>(pc);
  switch (depth) {
    case Depth::kDirect: return {Colour::Kind::kRgb, screenshot::kColours[index]};
    case Depth::k256: return indexed(k256OfPc[index]);
    case Depth::k16: break;
  }
  return indexed(kPcOfTerminal[index]);
}

// A colour read back as a PC colour, where it is one: the terminal's default ones as 7 on 0,
// its first 16 indexed colours, or the RGB of one of the 16.
std::optional<int> pc_colour_of(const Colour& colour, int default_colour) {
  switch (colour.kind) {
    case Colour::Kind::kDefault: return default_colour;
    case Colour::Kind::kIndexed:
      if (colour.value < 16) return kPcOfTerminal[colour.value];
      return std::nullopt;
    case Colour::Kind::kRgb:
      for (int pc = 0; pc < 16; ++pc)
        if (screenshot::kColours[static_cast<std::size_t>(pc)] == colour.value) return pc;
      return std::nullopt;
  }
  return std::nullopt;
}

// The rows a text page shows: its characters in their PC colours, any spelling of them.
std::vector<std::vector<Cell>> text_rows(const console::ScreenState& text) {
  std::vector<std::vector<Cell>> rows;
  for (int row = 1; row <= console::kRows; ++row) {
    auto& cells = rows.emplace_back();
    for (int column = 1; column <= console::kColumns; ++column) {
      const auto& cell = text.at(row, column);
      cells.push_back({console::cp437_to_unicode(cell.character),
                       colour_in(console::foreground_of(cell.attribute), Depth::k16),
                       colour_in(console::background_of(cell.attribute), Depth::k16)});
    }
  }
  return rows;
}

// The colour drawn most in a half cell other than colour 0, the lower where two tie; 0 where
// nothing else is drawn.
int most_drawn(const std::array<int, 16>& drawn) {
  int most = 0;
  for (int colour = 1; colour < 16; ++colour) {
    const int count = drawn[static_cast<std::size_t>(colour)];
    if (count > 0 && (most == 0 || count > drawn[static_cast<std::size_t>(most)])) most = colour;
  }
  return most;
}

// The character model cell (row, column) shows and its ink, if it shows one: pixels drawn in
// one colour on colour 0 exactly as the glyph of the grid's character there show that
// character, and so do those drawn as a printable ASCII glyph (the title pictures' words).
struct Shown {
  std::uint8_t code = 0;
  int ink = 0;
};
std::optional<Shown> shown_text(const console::GraphicsPage& page, const console::ScreenState& text,
                                int row, int column) {
  const auto& glyphs = console::cp437_glyphs();
  console::Glyph bits{};
  int ink = 0;
  for (int line = 0; line < console::kGlyphHeight; ++line) {
    for (int x = 0; x < console::kGlyphWidth; ++x) {
      const int colour = page[static_cast<std::size_t>((row * console::kGlyphHeight + line) *
                                                           console::kGraphicsWidth +
                                                       column * console::kGlyphWidth + x)];
      if (colour == 0) continue;
      bits[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80 >> x);
      if (ink != 0 && colour != ink) return std::nullopt;
      ink = colour;
    }
  }
  const std::uint8_t code = text.at(row + 1, column + 1).character;
  if (bits == glyphs[code]) return Shown{code, ink};
  for (int ascii = '!'; ascii <= '~'; ++ascii)
    if (bits == glyphs[static_cast<std::size_t>(ascii)])
      return Shown{static_cast<std::uint8_t>(ascii), ink};
  return std::nullopt;
}

// The cells a graphics page shows, each over its 8x14 pixels: the characters shown_text
// finds; any other cell is an upper half block, each 8x7 half in its colour drawn most.
std::vector<std::vector<Cell>> picture_rows(const console::GraphicsPage& page,
                                            const console::ScreenState& text, Depth depth) {
  std::vector<std::vector<Cell>> rows;
  for (int row = 0; row < console::kRows; ++row) {
    auto& cells = rows.emplace_back();
    for (int column = 0; column < console::kColumns; ++column) {
      if (const auto shown = shown_text(page, text, row, column)) {
        cells.push_back({console::cp437_to_unicode(shown->code), colour_in(shown->ink, depth),
                         colour_in(0, depth)});
        continue;
      }
      std::array<std::array<int, 16>, 2> drawn{};  // upper and lower half
      for (int line = 0; line < console::kGlyphHeight; ++line) {
        for (int x = 0; x < console::kGlyphWidth; ++x) {
          const int colour = page[static_cast<std::size_t>((row * console::kGlyphHeight + line) *
                                                               console::kGraphicsWidth +
                                                           column * console::kGlyphWidth + x)];
          ++drawn[static_cast<std::size_t>(line / 7)][static_cast<std::size_t>(colour)];
        }
      }
      cells.push_back({U'\u2580', colour_in(most_drawn(drawn[0]), depth),
                       colour_in(most_drawn(drawn[1]), depth)});
    }
  }
  return rows;
}

// The pixels of share `index` of `count` equal shares of `size`, at least one.
std::pair<int, int> share(int index, int count, int size) {
  const int first = index * size / count;
  return {first, std::max(first, (index + 1) * size / count - 1)};
}

// The quadrant characters by the quadrants they light: 1 upper left, 2 upper right, 4 lower
// left, 8 lower right.
constexpr std::array<char32_t, 16> kQuadrantOf = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// The cells a graphics page shows `scale` (2 or more) times as large: each model cell is
// scale x scale cells. One showing a character (as picture_rows finds them) has it in its
// top-left cell, spaces on colour 0 after; any other is quadrants, each cell's four an equal
// share of the page's pixels, each in its colour drawn most. A cell shows the two colours
// most of its quadrants have (the lower number first where they tie): one alone as a space
// on it; else every quadrant not of the second lit in the first, or the second lit on the
// first where the first is colour 0.
std::vector<std::vector<Cell>> scaled_picture_rows(const console::GraphicsPage& page,
                                                   const console::ScreenState& text, Depth depth,
                                                   int scale) {
  const int lines = console::kRows * scale;
  const int columns = console::kColumns * scale;
  std::vector<std::vector<Cell>> rows(static_cast<std::size_t>(lines),
                                      std::vector<Cell>(static_cast<std::size_t>(columns)));
  for (int line = 0; line < lines; ++line) {
    for (int column = 0; column < columns; ++column) {
      Cell& cell = rows[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
      if (const auto shown = shown_text(page, text, line / scale, column / scale)) {
        const bool corner = line % scale == 0 && column % scale == 0;
        cell = {corner ? console::cp437_to_unicode(shown->code) : U' ',
                colour_in(shown->ink, depth), colour_in(0, depth)};
        continue;
      }
      std::array<int, 4> quadrant{};
      std::array<int, 16> count{};
      for (int part = 0; part < 4; ++part) {
        const auto [top, bottom] = share(line * 2 + part / 2, lines * 2, console::kGraphicsHeight);
        const auto [left, right] =
            share(column * 2 + part % 2, columns * 2, console::kGraphicsWidth);
        std::array<int, 16> drawn{};
        for (int y = top; y <= bottom; ++y)
          for (int x = left; x <= right; ++x)
            ++drawn[page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)]];
        quadrant[static_cast<std::size_t>(part)] = most_drawn(drawn);
        ++count[static_cast<std::size_t>(quadrant[static_cast<std::size_t>(part)])];
      }
      int first = 0;
      for (int colour = 1; colour < 16; ++colour)
        if (count[static_cast<std::size_t>(colour)] > count[static_cast<std::size_t>(first)])
          first = colour;
      int second = -1;
      for (int colour = 0; colour < 16; ++colour)
        if (colour != first && count[static_cast<std::size_t>(colour)] > 0 &&
            (second < 0 ||
             count[static_cast<std::size_t>(colour)] > count[static_cast<std::size_t>(second)]))
          second = colour;
      if (second < 0) {
        cell = {U' ', colour_in(first, depth), colour_in(first, depth)};
        continue;
      }
      const int lit = first != 0 ? first : second;
      const int unlit = first != 0 ? second : first;
      int mask = 0;
      for (int part = 0; part < 4; ++part)
        if (quadrant[static_cast<std::size_t>(part)] != unlit) mask |= 1 << part;
      cell = {kQuadrantOf[static_cast<std::size_t>(mask)], colour_in(lit, depth),
              colour_in(unlit, depth)};
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string depth_name = argc == 4 ? argv[3] : "";
  if (argc != 4 || (depth_name != "direct" && depth_name != "256" && depth_name != "16")) {
    std::fprintf(stderr, "usage: terminal_rows_check CAPTURE PAGE direct|256|16\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string capture(std::istreambuf_iterator<char>(in), {});
  const std::string page_name = argv[2];
  console::GraphicsPage page{};
  model_page::Grid grid;
  if (!model_page::read_page_and_grid(page_name, page, grid)) {
    std::printf("UNREADABLE %s.pgm or .grid\n", page_name.c_str());
    return 1;
  }
  const auto depth = depth_name == "256"  ? Depth::k256
                     : depth_name == "16" ? Depth::k16
                                          : Depth::kDirect;
  const bool graphics = grid.mode == console::ScreenMode::Graphics640x350;
  auto shown = cells_of(capture);
  // The pane's size, from the capture: a graphics page is as many times 80x25 as it holds
  // whole, a text page 80x25; either centred.
  const int pane_lines = static_cast<int>(shown.size());
  const int pane_columns = shown.empty() ? 0 : static_cast<int>(shown.front().size());
  const int scale =
      graphics
          ? std::max(1, std::min(pane_columns / console::kColumns, pane_lines / console::kRows))
          : 1;
  const auto expected = !graphics   ? text_rows(grid.text)
                        : scale > 1 ? scaled_picture_rows(page, grid.text, depth, scale)
                                    : picture_rows(page, grid.text, depth);
  if (!graphics) {
    // A text page may be written in any spelling of its colours: read them as PC colours.
    for (auto& row : shown) {
      for (auto& cell : row) {
        if (const auto pc = pc_colour_of(cell.foreground, 7))
          cell.foreground = colour_in(*pc, Depth::k16);
        if (const auto pc = pc_colour_of(cell.background, 0))
          cell.background = colour_in(*pc, Depth::k16);
      }
    }
  }
  const int lines = static_cast<int>(expected.size());
  const int columns = static_cast<int>(expected.front().size());
  if (pane_lines < lines) {
    std::printf("MISMATCH the pane has %d rows, not %d\n", pane_lines, lines);
    return 1;
  }
  const int top = (pane_lines - lines) / 2;
  const int left = (pane_columns - columns) / 2;
  long wrong = 0;
  std::string first;
  for (int row = 0; row < lines; ++row) {
    const auto& pane_row = shown[static_cast<std::size_t>(top + row)];
    for (int column = 0; column < columns; ++column) {
      const Cell missing{U'?', {}, {}};
      const Cell& want = expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const auto at = static_cast<std::size_t>(left + column);
      const Cell& got = at < pane_row.size() ? pane_row[at] : missing;
      if (got.seen_alike(want)) continue;
      if (wrong++ == 0)
        first = "first at row " + std::to_string(top + row + 1) + " column " +
                std::to_string(left + column + 1) + ": " + got.text() + ", not " + want.text();
    }
  }
  if (wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld cells; %s\n", wrong, first.c_str());
  return 1;
}
