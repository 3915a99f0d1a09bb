// terminal_rows_check CAPTURE PAGE direct|256|16: checks an 80x25 tmux pane, captured with its
// colours (`tmux capture-pane -p -e -N`), against an expected page of morav_expected_pages
// (PAGE is its name without .pgm/.grid). Says MATCH, or how many cells differ and the first.
//
// A graphics page is expected as the character picture the encoders make of it, in the
// colour depth named; a text page as its characters in their PC colours. Both sides are read
// into cells (character, foreground, background) by the same reading of SGR sequences, so
// that only what a reader sees counts: the foreground of a space is not compared, nor the
// spelling of a colour (38;5;1 and 31 are the same colour).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/graphics_screen.h"
#include "console/platform/terminal/terminal_look.h"
#include "console/platform/terminal/terminal_picture_encoders.h"
#include "tests/support/model_page.h"

namespace {

namespace terminal = console::terminal;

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
    auto indexed = [](int i) { return Colour{Colour::Kind::kIndexed, static_cast<unsigned>(i)}; };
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

// The terminal's indexed colour of a PC colour (red, green, blue counted the terminal's way).
Colour indexed_pc(int pc_colour) {
  return {Colour::Kind::kIndexed, static_cast<unsigned>(terminal::curses_colour(pc_colour))};
}

// A colour read back as a PC colour number, where it is one: the terminal's 16 indexed
// colours, or the RGB of one of the standard 16.
std::optional<int> pc_colour_of(const Colour& colour, const terminal::Colours& standard) {
  for (int pc = 0; pc < 16; ++pc) {
    if (colour == indexed_pc(pc)) return pc;
    const auto& rgb = standard[static_cast<std::size_t>(pc)];
    if (colour == Colour{Colour::Kind::kRgb,
                         static_cast<unsigned>((rgb.red << 16) | (rgb.green << 8) | rgb.blue)})
      return pc;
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
                       indexed_pc(console::foreground_of(cell.attribute)),
                       indexed_pc(console::background_of(cell.attribute))});
    }
  }
  return rows;
}

std::vector<std::vector<Cell>> picture_rows(const console::GraphicsPage& page,
                                            const console::ScreenState& text,
                                            const terminal::Colours& colours,
                                            terminal::ColourDepth depth) {
  std::array<char32_t, 256> glyph_characters{};
  for (int code = 0; code < 256; ++code)
    glyph_characters[static_cast<std::size_t>(code)] =
        console::cp437_to_unicode(static_cast<std::uint8_t>(code));
  const auto cells = terminal::character_picture(page, text, glyph_characters);
  std::vector<std::vector<Cell>> rows;
  for (int line = 0; line < console::kRows; ++line) {
    auto row = cells_of(terminal::character_line(cells, line, colours, depth));
    rows.push_back(row.empty() ? std::vector<Cell>{} : row.front());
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
  const auto depth = depth_name == "256"  ? terminal::ColourDepth::k256
                     : depth_name == "16" ? terminal::ColourDepth::k16
                                          : terminal::ColourDepth::kDirect;
  const auto standard = terminal::colours_of(console::kStandardPalette);
  const bool graphics = grid.mode == console::ScreenMode::Graphics640x350;
  const auto expected =
      graphics ? picture_rows(page, grid.text, standard, depth) : text_rows(grid.text);
  auto shown = cells_of(capture);
  if (!graphics) {
    // A text page may be written in any spelling of its colours: read them as PC colours,
    // the terminal's default ones as 7 on 0.
    for (auto& row : shown) {
      for (auto& cell : row) {
        if (cell.foreground.kind == Colour::Kind::kDefault) cell.foreground = indexed_pc(7);
        if (cell.background.kind == Colour::Kind::kDefault) cell.background = indexed_pc(0);
        for (Colour* colour : {&cell.foreground, &cell.background}) {
          if (const auto pc = pc_colour_of(*colour, standard)) *colour = indexed_pc(*pc);
        }
      }
    }
  }
  if (shown.size() != expected.size()) {
    std::printf("MISMATCH the pane has %zu rows, not %zu\n", shown.size(), expected.size());
    return 1;
  }
  long wrong = 0;
  std::string first;
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t column = 0; column < console::kColumns; ++column) {
      const Cell missing{U'?', {}, {}};
      const Cell& want = column < expected[row].size() ? expected[row][column] : missing;
      const Cell& got = column < shown[row].size() ? shown[row][column] : missing;
      if (got.seen_alike(want)) continue;
      if (wrong++ == 0)
        first = "first at row " + std::to_string(row + 1) + " column " +
                std::to_string(column + 1) + ": " + got.text() + ", not " + want.text();
    }
  }
  if (wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld cells; %s\n", wrong, first.c_str());
  return 1;
}
