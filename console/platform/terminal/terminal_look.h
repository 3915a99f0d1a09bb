// SPDX-License-Identifier: GPL-2.0-or-later
// How a cell looks on a terminal: PC colours as curses colours and colour pairs, the
// fallbacks for terminals with 8 colours or none, the ASCII stand-ins for code page 437
// where the terminal cannot show Unicode, the place of the 80x25 screen in a larger
// terminal and the cursor shape. Pure, so it is tested without a terminal.
//
// Pair numbers stay below the terminal's COLOR_PAIRS: kSixteen needs kSixteenPairs, kEight
// needs 64 and leaves pair 0 (white on black, fixed by curses) as PC 7 on 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace console::terminal {

enum class ColourMode { kSixteen, kEight, kNone };

inline constexpr int kSixteenPairs = 1 + 8 * 16 + 8;

ColourMode colour_mode_for(bool has_colours, int colours, int pairs);

// The curses colour number (COLOR_BLACK ... , +8 for bright) of PC colour 0..15.
int curses_colour(int pc_colour);

// Video attribute bits, independent of curses so that tests read them plainly.
enum Emphasis : unsigned {
  kPlain = 0,
  kBold = 1,
  kReverse = 2,
  kBlink = 4,
  kInvisible = 8,
};

struct Look {
  int pair = 0;
  unsigned emphasis = kPlain;
  bool operator==(const Look&) const = default;
};

// A cell attribute byte (bit 7 blink, bits 6..4 background, bits 3..0 foreground).
Look look_of(std::uint8_t attribute, ColourMode mode);
// The surround: spaces on the border colour (PC 0..15).
Look border_look(int border, ColourMode mode);

// Calls visit(pair, curses foreground, curses background) for every pair the mode uses.
template <typename Visit>
void for_each_pair(ColourMode mode, Visit&& visit);

// An ASCII character that stands in for a code page 437 character.
char ascii_fallback(std::uint8_t code);

// What a terminal shows for each code page 437 code: its Unicode character where the
// terminal takes Unicode and the locale shows that character one cell wide, else the ASCII
// fallback. The text screen and the character pictures show the same, so rows stay in line.
std::array<char32_t, 256> shown_characters(bool unicode);

// Where the 80x25 screen stands in a terminal of lines x columns (0-based offsets).
struct Placement {
  bool fits = false;
  int top = 0;
  int left = 0;
};
Placement place_screen(int lines, int columns);

// What a terminal too small for the screen shows instead: lines of at most `columns`
// characters, as many as fit.
std::vector<std::string> small_terminal_notice(int lines, int columns);

// curs_set's argument for the model's cursor: 0 hidden, 1 normal, 2 a block when the
// shape covers most of the 14-line cell.
int cursor_visibility(bool visible, int first_line, int last_line);

// ---- implementation of the template ----
template <typename Visit>
void for_each_pair(ColourMode mode, Visit&& visit) {
  if (mode == ColourMode::kSixteen) {
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        visit(1 + background * 16 + foreground, curses_colour(foreground),
              curses_colour(background));
      }
    }
    for (int border = 8; border < 16; ++border) {
      visit(1 + 8 * 16 + (border - 8), curses_colour(7), curses_colour(border));
    }
  } else if (mode == ColourMode::kEight) {
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        const int pair = background * 8 + (7 - foreground);
        if (pair != 0) visit(pair, curses_colour(foreground), curses_colour(background));
      }
    }
  }
}

}  // namespace console::terminal
