// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/terminal/pane_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pane_capture::read_pane;

// Colour numbers and attributes below are the PC's: 14 yellow, 4 red, 6 brown, 1 blue.
struct CellCase {
  // Becomes part of the test's name through the generator at the end of the list, so it must be
  // unique and made of letters and digits.
  const char* name;
  std::string capture;
  // Counted from 1, on row 1.
  int column;
  std::uint8_t character;
  // Blink in bit 7, background in bits 4 to 6, foreground in bits 0 to 3: 0x4E is 14 on 4.
  std::uint8_t attribute;
};

class ReadCell : public testing::TestWithParam<CellCase> {};

TEST_P(ReadCell, GivesTheCharacterAndColoursTheTerminalShows) {
  const auto& c = GetParam();
  const auto pane = read_pane(c.capture);
  // Stops here on a refusal, because the blanked screen would only add misleading cell failures.
  ASSERT_EQ(pane.refusal, "");
  EXPECT_EQ(pane.screen.at(1, c.column).character, c.character);
  EXPECT_EQ(pane.screen.at(1, c.column).attribute, c.attribute);
}

// Expected attributes follow from the bit swap. Terminal 11 on 4 becomes 14 on 1, or 0x1E;
// blinking cyan, terminal 6, becomes 3 plus 0x80, or 0x83. Hidden white on blue takes blue for
// both, giving 0x11. The huge number is capped at a value that matches no code, and the 31 after
// it still sets red.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCell,
    testing::Values(
        CellCase{"PlainTextIsGreyOnBlack", "ab\n", 2, 'b', 0x07},
        CellCase{"BrightYellowOnRed", "\x1b[93m\x1b[41mX\n", 1, 'X', 0x4E},
        CellCase{"DarkYellowIsBrown", "\x1b[33mX\n", 1, 'X', 0x06},
        CellCase{"TerminalBlueIsPcBlue", "\x1b[34;44mX\n", 1, 'X', 0x11},
        CellCase{"BoldMakesTheForegroundBright", "\x1b[1;31mX\n", 1, 'X', 0x0C},
        CellCase{"BoldDefaultIsBrightWhite", "\x1b[1mX\n", 1, 'X', 0x0F},
        CellCase{"IndexedColoursBelowSixteen", "\x1b[38;5;11;48;5;4mX\n", 1, 'X', 0x1E},
        CellCase{"ColonSeparatedIndexedColour", "\x1b[38:5:9mX\n", 1, 'X', 0x0C},
        CellCase{"ReverseSwapsTheColours", "\x1b[31;7mX\n", 1, 'X', 0x40},
        CellCase{"HiddenTextTakesTheBackground", "\x1b[8;97;44mX\n", 1, 'X', 0x11},
        CellCase{"BlinkSetsTheBlinkBit", "\x1b[5;36mX\n", 1, 'X', 0x83},
        CellCase{"ResetGivesTheDefaults", "\x1b[93;41m\x1b[mX\n", 1, 'X', 0x07},
        CellCase{"DefaultForegroundKeepsTheBackground", "\x1b[93;41m\x1b[39mX\n", 1, 'X', 0x47},
        CellCase{"HugeNumberChangesNoColour", "\x1b[99999999999999;31mX\n", 1, 'X', 0x04},
        CellCase{"UnderlineChangesNoColour", "\x1b[4;32mX\n", 1, 'X', 0x02},
        CellCase{"HyperlinkIsPassedOver", "\x1b]8;;http://x\x1b\\X\n", 1, 'X', 0x07},
        CellCase{"DoubleLineCornerIsCode201", "\xe2\x95\x94\n", 1, 201, 0x07},
        CellCase{"HorizontalDoubleLineIsCode205", "a\xe2\x95\x90\n", 2, 205, 0x07},
        CellCase{"SmileyIsCode1", "\xe2\x98\xba\n", 1, 1, 0x07},
        CellCase{"HouseIsCode127", "\xe2\x8c\x82\n", 1, 127, 0x07}),
    [](const auto& test) { return std::string(test.param.name); });

// A line end resets the column but not the pen, so B keeps the colours set before A.
TEST(ReadPane, ColoursCarryOnToTheNextRow) {
  const auto pane = read_pane("\x1b[93m\x1b[41mA\nB\n");
  ASSERT_EQ(pane.refusal, "");
  EXPECT_EQ(pane.screen.at(2, 1).character, 'B');
  EXPECT_EQ(pane.screen.at(2, 1).attribute, 0x4E);
}

// The pen is still yellow on red when the rows end, yet it colours only cells that get a
// character; the others keep the blank screen's 7 on 0.
TEST(ReadPane, CellsPastARowsEndAreBlankInTheDefaultColours) {
  const auto pane = read_pane("\x1b[93;41mA\n\n");
  ASSERT_EQ(pane.refusal, "");
  EXPECT_EQ(pane.screen.at(1, 2), (console::Cell{' ', 0x07}));
  EXPECT_EQ(pane.screen.at(2, 1), (console::Cell{' ', 0x07}));
  EXPECT_EQ(pane.screen.at(25, 80), (console::Cell{' ', 0x07}));
}

// The last line end moves the reader to row 26, which is allowed because nothing follows it.
TEST(ReadPane, AWholeScreenFillsRowTwentyFiveColumnEighty) {
  std::string capture;
  for (int row = 1; row <= 25; ++row)
    capture += std::string(79, '.') + (row == 25 ? "Z" : ".") + "\n";
  const auto pane = read_pane(capture);
  ASSERT_EQ(pane.refusal, "");
  EXPECT_EQ(pane.screen.at(25, 80).character, 'Z');
}

struct RefusalCase {
  const char* name;
  std::string capture;
  // The complete text, including the row and column that read_pane puts in front.
  std::string refusal;
};

class RefusedCapture : public testing::TestWithParam<RefusalCase> {};

// Each capture begins with an A that is stored at row 1, column 1 before the trouble comes.
// Finding a blank there shows that the part already read was dropped.
TEST_P(RefusedCapture, IsRefusedWholeWithItsReason) {
  const auto& c = GetParam();
  const auto pane = read_pane(c.capture);
  EXPECT_EQ(pane.refusal, c.refusal);
  EXPECT_EQ(pane.screen.at(1, 1), (console::Cell{' ', 0x07}));
}

// Counts line ends, not lines with text: rows(25) is a full pane, and rows(26) has one row too
// many.
std::string rows(int count) {
  std::string text = "A";
  for (int row = 1; row <= count; ++row) text += "\n";
  return text;
}

// An escape sequence takes no column, so a fault after the A is reported at column 2. Background
// 101 is terminal 9, which becomes 12, and it is refused only when the x would be drawn with it.
// In the malformed case E2 announces three bytes but only two are there.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCapture,
    testing::Values(
        RefusalCase{"RowWiderThanEighty", "A" + std::string(80, 'x') + "\n",
                    "row 1, column 81: a row wider than 80 columns"},
        RefusalCase{"MoreThanTwentyFiveRows", rows(26), "row 26, column 1: more than 25 rows"},
        RefusalCase{"TextOnRowTwentySix", rows(25) + "x", "row 26, column 1: more than 25 rows"},
        RefusalCase{"BrightBackground", "A\x1b[101mx",
                    "row 1, column 2: a cell on bright background 12, which a text cell cannot "
                    "hold"},
        RefusalCase{"ColourBeyondSixteen", "A\x1b[38;5;196mx",
                    "row 1, column 2: colour 196 of the 256, beyond the 16 of a text cell"},
        RefusalCase{"TrueColour", "A\x1b[38;2;1;2;3mx",
                    "row 1, column 2: a colour that is not one of the 256 indexed ones"},
        RefusalCase{"CursorMovement", "A\x1b[2;3Hx",
                    "row 1, column 2: an escape sequence that is not a colour change"},
        RefusalCase{"CharacterOutsideCodePage437", "A\xe2\x82\xac",
                    "row 1, column 2: character U+20AC, which code page 437 lacks"},
        RefusalCase{"ControlCharacter", "A\tx",
                    "row 1, column 2: character U+0009, which code page 437 lacks"},
        RefusalCase{"MalformedUtf8", "A\xe2\x95",
                    "row 1, column 2: a byte that starts no UTF-8 character"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
