// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace console {
namespace {

// The cursor-moving codes where they meet the edges: row 25 (outside the scroll area, so
// no code moves into or past it), and the pending-wrap column 81.
TEST(TextScreen, ControlCodesAtTheEdgesOfTheScrollAreaAndInPendingWrap) {
  struct Case {
    std::string name;
    int row;
    int column;
    std::uint8_t code;
    int expected_row;
    int expected_column;
  };
  const Case cases[] = {
      {"right on row 25, column 80", 25, 80, 28, 25, 80},
      {"left on row 25, column 1", 25, 1, 29, 24, 80},
      {"up on row 25", 25, 7, 30, 24, 7},
      {"down on row 25", 25, 7, 31, 25, 7},
      {"right in pending wrap", 3, 81, 28, 4, 1},
      {"right in pending wrap on row 24", 24, 81, 28, 24, 81},
      {"tab to pending wrap", 3, 75, 9, 3, 81},
      {"tab in pending wrap", 3, 81, 9, 4, 9},
      {"home from row 25", 25, 40, 11, 1, 1},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.place_cursor(c.row, c.column);
    EXPECT_EQ(screen.put_character(c.code), Bell::Silent) << c.name;
    EXPECT_EQ(screen.cursor_row(), c.expected_row) << c.name;
    EXPECT_EQ(screen.cursor_column(), c.expected_column) << c.name;
  }
}

// A printable character in pending wrap on row 25 scrolls the scroll area and lands on
// row 24; row 25 keeps what it had.
TEST(TextScreen, WrappingFromRow25ScrollsAndLeavesRow25AsItWas) {
  TextScreen screen;
  screen.place_cursor(25, 80);
  screen.write_printable('z');
  screen.place_cursor(2, 1);
  screen.write_printable('b');
  screen.place_cursor(25, 81);
  screen.write_printable('y');
  EXPECT_EQ(screen.state().at(1, 1).character, 'b');
  EXPECT_EQ(screen.state().at(24, 1).character, 'y');
  EXPECT_EQ(screen.state().at(25, 80).character, 'z');
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 2);
}

}  // namespace
}  // namespace console
