// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_look.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string_view>

#include "console/cp437.h"

namespace console::terminal {

// Works out how the PC screen's colours, characters, place and cursor appear on a curses terminal.
// The mode chosen here from the terminal's limits decides which pairs for_each_pair visits and
// which pair numbers look_of and border_look return. Both sides compute those numbers separately,
// so the formulas must change together or cells show the wrong colours. Without colours, pair 0 is
// used throughout and the emphasis bits carry the difference.
ColourMode colour_mode_for(bool has_colours, int colours, int pairs) {
  if (!has_colours) return ColourMode::kNone;
  if (colours >= 16 && pairs >= kSixteenPairs) return ColourMode::kSixteen;
  if (colours >= 8 && pairs >= 64) return ColourMode::kEight;
  return ColourMode::kNone;
}

int curses_colour(int pc_colour) {
  // The PC counts blue, green, red as bits 0, 1, 2; curses counts red, green, blue.
  static constexpr std::array<int, 8> kBase{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  // PC 9, bright blue, has low bits 1: COLOR_BLUE is 4, and bit 3 adds 8, giving 12.
  return kBase[pc_colour & 7] + ((pc_colour & 8) != 0 ? 8 : 0);
}

namespace {

Look eight_colour_look(int foreground, int background) {
  // The foreground counts down so that 7 on 0 lands on pair 0. Yellow 14 on blue 1 gives 8 + (7 -
  // 6) = 9 with bold; the highest pair is 63.
  Look look{background * 8 + (7 - (foreground & 7)), kPlain};
  if (foreground >= 8) look.emphasis |= kBold;
  return look;
}

// Without colours: a coloured background reads as reverse video, a bright foreground as
// bold, and text in its own background colour stays hidden as it does on the PC.
Look monochrome_look(int foreground, int background) {
  Look look;
  // The background is at most 7, so a bright foreground never matches it. A hidden cell on a
  // colour keeps reverse video, so its block still shows.
  if (foreground == background) {
    look.emphasis = background == 0 ? kPlain : kReverse;
    look.emphasis |= kInvisible;
    return look;
  }
  if (background != 0) look.emphasis |= kReverse;
  if (foreground >= 8) look.emphasis |= kBold;
  return look;
}

}  // namespace

Look look_of(std::uint8_t attribute, ColourMode mode) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  Look look;
  switch (mode) {
    // Pairs start at 1 because curses fixes pair 0. Attribute 0x1F is 15 on 1: 1 + 16 + 15 = 32.
    case ColourMode::kSixteen: look = Look{1 + background * 16 + foreground, kPlain}; break;
    case ColourMode::kEight: look = eight_colour_look(foreground, background); break;
    case ColourMode::kNone: look = monochrome_look(foreground, background); break;
  }
  // Bit 7 is blink in each mode and was masked out of the background above.
  if ((attribute & 0x80) != 0) look.emphasis |= kBlink;
  return look;
}

Look border_look(int border, ColourMode mode) {
  border &= 0x0F;
  switch (mode) {
    case ColourMode::kSixteen:
      // A dark border borrows the cell pair with foreground 7: border 1 uses pair 24. Cell
      // backgrounds stop at 7, so bright borders have eight pairs of their own, 129 to 136, the
      // last below kSixteenPairs.
      if (border < 8) return Look{1 + border * 16 + 7, kPlain};
      return Look{1 + 8 * 16 + (border - 8), kPlain};
    // Only the low three bits fit here, so border 12 shows as 4.
    case ColourMode::kEight: return eight_colour_look(7, border & 7);
    case ColourMode::kNone: break;
  }
  return Look{};  // a monochrome surround stays plain
}

char ascii_fallback(std::uint8_t code) {
  // 0..31 and 127 are the PC's pictures, 128..255 letters, lines, shades and symbols.
  static constexpr std::string_view kLow = " oo****.ooomfdd*><|!PS_|^v><L-^v";
  static constexpr std::string_view kHigh =
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128..159 letters and money
      "aiounNao?--%%!<>###|++++++|+++++"   // 160..191 letters, shades, lines
      "++++-++++++++-+++++++++++++#####"   // 192..223 lines and blocks
      "aBGpSsutFTOd8fen=+><||/~o..vn2# ";  // 224..255 Greek and mathematics
  // Keeps the lookups below in range: codes 0..31 index kLow, and 128..255 become 0..127 in kHigh.
  static_assert(kLow.size() == 32 && kHigh.size() == 128);
  if (code < 32) return kLow[code];
  if (code == 127) return '^';
  if (code < 127) return static_cast<char>(code);
  return kHigh[code - 128];
}

std::array<char32_t, 256> shown_characters(bool unicode) {
  std::array<char32_t, 256> shown{};
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t character = cp437_to_unicode(byte);
    // wcwidth follows the current locale, so the locale must be set before this runs. It gives -1
    // for what the locale cannot print; any result but 1 takes the fallback.
    const bool one_cell = wcwidth(static_cast<wchar_t>(character)) == 1;
    shown[static_cast<std::size_t>(code)] =
        unicode && one_cell ? character : static_cast<char32_t>(ascii_fallback(byte));
  }
  return shown;
}

Placement place_screen(int lines, int columns) {
  if (lines < 25 || columns < 80) return Placement{};
  // An odd remainder goes below or to the right: 30 lines leave 5 over, 2 above and 3 below.
  return Placement{true, (lines - 25) / 2, (columns - 80) / 2};
}

std::vector<std::string> small_terminal_notice(int lines, int columns) {
  const std::string size = "(now " + std::to_string(columns) + "x" + std::to_string(lines) + ")";
  std::vector<std::string> wanted{"Please make this terminal at least", "80 columns by 25 rows",
                                  size};
  const std::string whole = wanted[0] + " " + wanted[1] + " " + size;
  // At 79x24 the joined text is 68 characters and goes on one line; at 60 columns it stays as
  // three.
  if (static_cast<int>(whole.size()) <= columns) wanted = {whole};
  std::vector<std::string> shown;
  for (auto& line : wanted) {
    if (static_cast<int>(shown.size()) >= lines) break;
    // A negative width would become a huge length in the cast, so it counts as 0. Lines of 0 or
    // less have already ended the loop.
    shown.push_back(line.substr(0, static_cast<std::size_t>(std::max(columns, 0))));
  }
  return shown;
}

int cursor_visibility(bool visible, int first_line, int last_line) {
  if (!visible) return 0;
  constexpr int kMostOfCell = 7;  // half of the 14 scan lines of a cell
  return last_line - first_line + 1 >= kMostOfCell ? 2 : 1;
}

}  // namespace console::terminal
