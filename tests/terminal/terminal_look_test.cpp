// SPDX-License-Identifier: GPL-2.0-or-later
// How cells look on terminals of 16, 8 and no colours, where the screen stands, the
// notice of a small terminal and the ASCII stand-ins.
#include "console/platform/terminal/terminal_look.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace console::terminal {
namespace {

TEST(TerminalLook, ColourModeFollowsColoursAndPairs) {
  EXPECT_EQ(colour_mode_for(true, 256, 65536), ColourMode::kSixteen);
  EXPECT_EQ(colour_mode_for(true, 16, kSixteenPairs), ColourMode::kSixteen);
  EXPECT_EQ(colour_mode_for(true, 16, 64), ColourMode::kEight);  // too few pairs for 16
  EXPECT_EQ(colour_mode_for(true, 8, 64), ColourMode::kEight);
  // 64 pairs are the 8 x 8 combinations of foreground and background; with 32 the mode drops to no
  // colours, not to a part of them.
  EXPECT_EQ(colour_mode_for(true, 8, 32), ColourMode::kNone);
  EXPECT_EQ(colour_mode_for(false, 0, 0), ColourMode::kNone);
}

// The curses colour of each PC colour: the PC counts blue, green, red from bit 0, curses red,
// green, blue; the bright ones 8 on.
constexpr std::array<int, 16> kCursesOfPc = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
    COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8,
};

// The index is not checked, so pc must be 0 to 15. PC blue, 1, gives COLOR_BLUE, 4; light red, 12,
// gives COLOR_RED + 8 = 9.
int curses_of_pc(int pc) { return kCursesOfPc[static_cast<std::size_t>(pc)]; }

TEST(TerminalLook, PcColoursMapToCursesColours) {
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(curses_colour(pc), curses_of_pc(pc)) << pc;
}

// Every attribute must show its own colours through the pairs the mode sets up.
void expect_pairs_show_colours(ColourMode mode, int pair_limit) {
  // Curses has pair 0 to itself, so it is entered here by hand as white on black, and
  // for_each_pair must not name it.
  std::map<int, std::pair<int, int>> pairs{{0, {COLOR_WHITE, COLOR_BLACK}}};
  for_each_pair(mode, [&](int pair, int foreground, int background) {
    EXPECT_GT(pair, 0);
    EXPECT_LT(pair, pair_limit);
    // emplace leaves an existing entry alone and returns false, so a pair number given out twice
    // fails here.
    EXPECT_TRUE(pairs.emplace(pair, std::pair{foreground, background}).second) << "pair " << pair;
  });
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto look = look_of(static_cast<std::uint8_t>(attribute), mode);
    // This must stop the helper, since the lookup with [] below would quietly add a black on black
    // pair for a missing number.
    ASSERT_TRUE(pairs.contains(look.pair)) << attribute;
    // Bits 0 to 3 are the foreground, bits 4 to 6 the background and bit 7 blinking: 0x4E is
    // colour 14 on colour 4, and 0xCE the same blinking.
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 7;
    const auto [shown_foreground, shown_background] = pairs[look.pair];
    const bool bold = (look.emphasis & kBold) != 0;
    if (mode == ColourMode::kSixteen) {
      EXPECT_EQ(shown_foreground, curses_of_pc(foreground)) << attribute;
      EXPECT_FALSE(bold);
    } else {
      // With 8 colours a bright foreground is its dark partner in bold: 14 is looked up as 14 & 7
      // = 6, yellow, with bold set.
      EXPECT_EQ(shown_foreground, curses_of_pc(foreground & 7)) << attribute;
      EXPECT_EQ(bold, foreground >= 8) << attribute;
    }
    EXPECT_EQ(shown_background, curses_of_pc(background)) << attribute;
    EXPECT_EQ((look.emphasis & kBlink) != 0, attribute >= 0x80) << attribute;
  }
}

TEST(TerminalLook, SixteenColoursUseOnePairPerCombination) {
  expect_pairs_show_colours(ColourMode::kSixteen, kSixteenPairs);
}

TEST(TerminalLook, EightColoursApproximateBrightWithBold) {
  expect_pairs_show_colours(ColourMode::kEight, 64);
  EXPECT_EQ(look_of(0x07, ColourMode::kEight).pair, 0);  // the terminal's own white on black
}

TEST(TerminalLook, MonochromeShowsBackgroundsReversedAndBrightBold) {
  // Without colours any background but black is shown reversed, and a foreground from 8 on bold:
  // 0x4E, 14 on 4, gets both. Equal foreground and background must stay unreadable, so 0x44 is
  // reversed and invisible.
  const std::tuple<int, unsigned> cases[] = {
      {0x07, kPlain},   {0x0F, kBold},  {0x70, kReverse},   {0x4E, kReverse | kBold},
      {0x17, kReverse}, {0x87, kBlink}, {0x00, kInvisible}, {0x44, kReverse | kInvisible},
  };
  for (const auto& [attribute, emphasis] : cases) {
    const auto look = look_of(static_cast<std::uint8_t>(attribute), ColourMode::kNone);
    EXPECT_EQ(look, (Look{0, emphasis})) << attribute;
  }
}

TEST(TerminalLook, BorderTakesItsColourAsBackground) {
  std::map<int, int> backgrounds;
  for_each_pair(ColourMode::kSixteen,
                [&](int pair, int, int background) { backgrounds[pair] = background; });
  // Borders reach backgrounds 8 to 15, which an attribute's three background bits cannot, so the
  // 16-colour pairs must include bright backgrounds.
  for (int border = 0; border < 16; ++border) {
    EXPECT_EQ(backgrounds[border_look(border, ColourMode::kSixteen).pair], curses_of_pc(border))
        << border;
  }
  // With 8 colours a bright border shows dark: 12 (light red) as red, the pair of white on
  // red, pair 4 * 8 + (7 - 7), and not bold, since bold brightens only the foreground.
  std::map<int, std::pair<int, int>> eight;
  for_each_pair(ColourMode::kEight, [&](int pair, int foreground, int background) {
    eight[pair] = {foreground, background};
  });
  EXPECT_EQ(border_look(12, ColourMode::kEight), (Look{32, kPlain}));
  EXPECT_EQ(eight[32], (std::pair{COLOR_WHITE, COLOR_RED}));
  EXPECT_EQ(border_look(4, ColourMode::kNone), Look{});
}

TEST(TerminalLook, ScreenIsCentredWhenItFits) {
  // The spare space is halved and rounded down: 30 lines leave 5 over the 25, so the top is 2,
  // while 26 leave 1 and the top is 0. If either side is too small, both offsets are 0.
  const std::tuple<int, int, Placement> cases[] = {
      {25, 80, {true, 0, 0}}, {30, 100, {true, 2, 10}}, {26, 81, {true, 0, 0}},
      {27, 82, {true, 1, 1}}, {24, 80, {false, 0, 0}},  {25, 79, {false, 0, 0}},
      {0, 0, {false, 0, 0}},
  };
  for (const auto& [lines, columns, expected] : cases) {
    const auto placed = place_screen(lines, columns);
    EXPECT_EQ(placed.fits, expected.fits) << lines << "x" << columns;
    EXPECT_EQ(placed.top, expected.top) << lines << "x" << columns;
    EXPECT_EQ(placed.left, expected.left) << lines << "x" << columns;
  }
}

TEST(TerminalLook, SmallTerminalNoticeFitsAndTellsTheSize) {
  const auto wide = small_terminal_notice(20, 79);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0], "Please make this terminal at least 80 columns by 25 rows (now 79x20)");
  // The single line above is 68 characters long, too wide for 40 columns, so the notice is split
  // into three.
  const auto narrow = small_terminal_notice(20, 40);
  ASSERT_EQ(narrow.size(), 3u);
  EXPECT_EQ(narrow[1], "80 columns by 25 rows");
  EXPECT_EQ(narrow[2], "(now 40x20)");
  for (const auto& [lines, columns] : {std::pair{1, 10}, std::pair{2, 5}, std::pair{0, 0}}) {
    const auto notice = small_terminal_notice(lines, columns);
    // The notice is cut in both directions; for 0 lines it must be empty.
    EXPECT_LE(static_cast<int>(notice.size()), lines);
    for (const auto& line : notice) EXPECT_LE(static_cast<int>(line.size()), columns);
  }
}

TEST(TerminalLook, AsciiStandInsKeepBoxesAndShadesReadable) {
  const std::pair<int, char> cases[] = {
      {'A', 'A'},  {' ', ' '},  {'~', '~'},  {0, ' '},    {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'},
      {0xBC, '+'}, {0xBA, '|'}, {0xCD, '-'}, {0xB3, '|'}, {0xC4, '-'}, {0xDA, '+'}, {0xC5, '+'},
      {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'}, {0x82, 'e'}, {0x9A, 'U'},
      {0xE1, 'B'}, {0xE3, 'p'}, {0xF8, 'o'}, {0xFD, '2'}, {0xFE, '#'}, {0xFF, ' '}, {0x18, '^'},
      {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(ascii_fallback(static_cast<std::uint8_t>(code)), expected) << code;
  }
  for (int code = 0; code < 256; ++code) {
    const char shown = ascii_fallback(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(shown >= 0x20 && shown < 0x7F) << code;
  }
}

TEST(TerminalLook, ShownCharactersAreUnicodeOnlyWhereTheLocaleShowsThemOneCellWide) {
  // Copied into a string, because the next setlocale call may overwrite the text the pointer leads
  // to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const std::array<char32_t, 256> unicode = shown_characters(true);
  const std::array<char32_t, 256> plain = shown_characters(false);
  // Both tables are made by now, so the old locale returns before the checks and later tests do
  // not inherit this one.
  std::setlocale(LC_CTYPE, before.c_str());
  const std::tuple<int, char32_t, char32_t> cases[] = {
      {'A', U'A', U'A'},       {0xC9, U'\u2554', U'+'},  // a box corner
      {0xB0, U'\u2591', U'#'},                           // a shade
      {0x01, U'\u263A', U'o'},                           // a picture of the control range
      {0x00, U' ', U' '},  // no character of its own: never a zero-width one
  };
  for (const auto& [code, with_unicode, without] : cases) {
    EXPECT_EQ(unicode[static_cast<std::size_t>(code)], with_unicode) << code;
    EXPECT_EQ(plain[static_cast<std::size_t>(code)], without) << code;
  }
}

TEST(TerminalLook, CursorShapeChoosesNormalOrBlock) {
  const std::tuple<bool, int, int, int> cases[] = {
      {false, 12, 13, 0}, {true, 12, 13, 1}, {true, 0, 13, 2}, {true, 7, 13, 2},
      {true, 8, 13, 1},   {true, 0, 31, 2},  {true, 13, 0, 1}, {false, 0, 31, 0},
  };
  for (const auto& [visible, first, last, expected] : cases) {
    EXPECT_EQ(cursor_visibility(visible, first, last), expected) << first << ".." << last;
  }
}

}  // namespace
}  // namespace console::terminal
