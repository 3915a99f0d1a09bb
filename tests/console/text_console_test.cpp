// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/platform/scripted/scripted.h"

namespace console {
namespace {

// Checks the 80 by 25 text screen as a program sees it: where items and the cursor land, how
// colours become attributes, which arguments are refused, and how key polls wait or end the
// program. Most tests call the console and then compare its screen state. Those about keys,
// reports and timing look at the scripted platform, whose keys must be queued before the call that
// reads them. Operations that end the program run inside run_program, so the test goes on with the
// status.
class TextConsoleTest : public ::testing::Test {
 protected:
  // The text of a row from a column on, trailing spaces cut.
  std::string row_text(int row, int from_column = 1) {
    // Columns count from 1 and string positions from 0.
    std::string text = screen_row(console.screen(), row).substr(from_column - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  int cursor_row() const { return console.screen().cursor_row; }
  int cursor_column() const { return console.screen().cursor_column; }
  // Runs an operation that must end the program; returns the exit status.
  template <typename Operation>
  int status_of(Operation&& operation) {
    return run_program(console, operation);
  }

  ScriptedPlatform platform;
  TextConsole console{platform, "test"};
};

// Columns 75 to 80 hold six characters, so the item of ten moves down as a whole instead of being
// split.
TEST_F(TextConsoleTest, AnItemThatDoesNotFitStartsOnTheNextLine) {
  console.move_cursor(3, 75);
  console.print_text("0123456789");
  EXPECT_EQ(row_text(4), "0123456789");
  EXPECT_EQ(row_text(3), "");
}

// Ten characters from column 71 fill the row to column 80 and leave the cursor at 81. The new line
// then goes to row 4; wrapping first and moving down afterwards would give row 5.
TEST_F(TextConsoleTest, AnItemThatJustFitsEndsInPendingWrapAndANewLineMovesOneRow) {
  console.move_cursor(3, 71);
  console.print_text("0123456789");
  EXPECT_EQ(row_text(3, 71), "0123456789");
  EXPECT_EQ(cursor_column(), 81);
  console.print_text("", Ending::NewLine);
  EXPECT_EQ(cursor_row(), 4);
  EXPECT_EQ(cursor_column(), 1);
}

// A positive number has a blank where the minus would stand, so the three items take 3, 6 and 3
// places.
TEST_F(TextConsoleTest, NumbersCarryASignPlaceAndATrailingSpace) {
  console.print_number(5);
  console.print_number(1990);
  console.print_number(-5);
  EXPECT_EQ(screen_row(console.screen(), 1).substr(0, 12), " 5  1990 -5 ");
}

TEST_F(TextConsoleTest, TabToWritesSpacesOrStartsANewLineWhenPassed) {
  console.move_cursor(2, 20);
  // Column 19 is already passed at column 20, so the cursor goes to row 3 and spaces fill up to
  // 19. A second call for the same column does nothing, and column 0 counts as 1.
  console.tab_to(19);
  EXPECT_EQ(cursor_row(), 3);
  EXPECT_EQ(cursor_column(), 19);
  console.tab_to(19);
  EXPECT_EQ(cursor_column(), 19);
  console.tab_to(0);
  EXPECT_EQ(cursor_row(), 4);
  EXPECT_EQ(cursor_column(), 1);
  console.tab_to(85);  // wraps onto the 80-column line
  EXPECT_EQ(cursor_column(), 5);
}

// 85 leaves 5 after division by 80, which moves the cursor from column 1 to 6. A negative count
// writes nothing.
TEST_F(TextConsoleTest, PrintSpacesTakesTheCountModuloTheWidth) {
  console.print_spaces(0);
  EXPECT_EQ(cursor_column(), 1);
  console.print_spaces(85);
  EXPECT_EQ(cursor_column(), 6);
  console.print_spaces(-3);
  EXPECT_EQ(cursor_column(), 6);
}

// Zones start at columns 1, 15, 29, 43, 57 and so on. One starting at 71 would have only ten
// columns left, so the cursor goes to the next row instead.
TEST_F(TextConsoleTest, NextZoneMovesToTheNextFourteenColumnZone) {
  console.print_text("ab", Ending::NextZone);
  EXPECT_EQ(cursor_column(), 15);
  console.print_text("c", Ending::NextZone);
  EXPECT_EQ(cursor_column(), 29);
  console.move_cursor(1, 60);
  console.print_text("x", Ending::NextZone);  // 61 -> 71 would leave no full zone
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_column(), 1);
}

// Only rows 1 to 24 move up: "first" is lost, "second" rises to row 1 and "bottom" to row 23. The
// cursor stays on the emptied row 24.
TEST_F(TextConsoleTest, ANewLineOnRow24ScrollsTheScrollAreaButNotRow25) {
  console.move_cursor(25, 1);
  console.print_text("status");
  console.move_cursor(1, 1);
  console.print_text("first", Ending::NewLine);
  console.print_text("second");
  console.move_cursor(24, 1);
  console.print_text("bottom", Ending::NewLine);
  EXPECT_EQ(row_text(1), "second");
  EXPECT_EQ(row_text(23), "bottom");
  EXPECT_EQ(row_text(24), "");
  EXPECT_EQ(row_text(25), "status");
  EXPECT_EQ(cursor_row(), 24);
}

TEST_F(TextConsoleTest, ClearScreenLeavesRow25AndTakesTheCurrentColours) {
  console.move_cursor(25, 1);
  console.print_text("kept");
  console.set_color(14, 4);
  console.clear_screen();
  EXPECT_EQ(row_text(25), "kept");
  // Background 4 fills the high half and foreground 14 the low half: 4 * 16 + 14 is 0x4E. Row 25
  // keeps the 0x07 it was printed with.
  EXPECT_EQ(console.screen().at(1, 1).attribute, 0x4E);
  EXPECT_EQ(console.screen().at(24, 80).attribute, 0x4E);
  EXPECT_EQ(console.screen().at(25, 1).attribute, 0x07);
  EXPECT_EQ(cursor_row(), 1);
}

// Foreground 30 is 16 + 14, and the 16 becomes the blink bit: 0x80 + 0x10 + 0x0E is 0x9E. Of the
// background only the low three bits count, so 12 acts as 4 and gives 0x47.
TEST_F(TextConsoleTest, AttributesCarryBlinkBackgroundAndForeground) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  for (const Case& c :
       {Case{14, 4, 0x4E}, Case{30, 1, 0x9E}, Case{7, 12, 0x47}, Case{15, 0, 0x0F}}) {
    console.set_color(c.foreground, c.background);
    console.print_text("x");
    EXPECT_EQ(console.current_attribute(), c.attribute) << c.foreground << "," << c.background;
  }
}

// The steps build on one another: each check starts from the cursor position the step before it
// left.
TEST_F(TextConsoleTest, ControlCodesMoveTheCursorOrClear) {
  console.move_cursor(5, 5);
  console.print_text("\x1c\x1c\x1d");  // right, right, left
  EXPECT_EQ(cursor_column(), 6);
  console.print_text("\x1e\x1e");  // up twice
  EXPECT_EQ(cursor_row(), 3);
  console.print_text("\x1f");
  EXPECT_EQ(cursor_row(), 4);
  console.print_text("\x0b");  // home
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_column(), 1);
  // The tab goes from column 2 to column 9, so seven blanks separate the letters.
  console.print_text("a\tb");
  EXPECT_EQ(row_text(1), "a       b");
  console.print_text("\x07");
  EXPECT_EQ(platform.bells(), 1);
  console.print_text("\x0c");
  EXPECT_EQ(row_text(1), "");
  console.print_text("\x08");  // shown as its picture
  EXPECT_EQ(row_text(1), "◘");
}

TEST_F(TextConsoleTest, CursorMovesStayInsideTheScrollArea) {
  console.move_cursor(24, 80);
  console.print_text("\x1c");  // one item at a time: a longer one would not fit in column 80
  console.print_text("\x1f");
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_column(), 80);
  console.move_cursor(1, 1);
  console.print_text("\x1d\x1e");
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_column(), 1);
  // Moving left from column 1 goes to the end of the row above; only at row 1, column 1 is there
  // nowhere to go.
  console.move_cursor(2, 1);
  console.print_text("\x1d");
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_column(), 80);
}

// An item longer than a whole row can fit nowhere, so from column 1 it is split: 80 characters,
// then 20.
TEST_F(TextConsoleTest, ALongItemWrapsAtColumn80) {
  console.print_text(std::string(100, 'x'));
  EXPECT_EQ(row_text(1), std::string(80, 'x'));
  EXPECT_EQ(row_text(2), std::string(20, 'x'));
}

// Besides values out of range, two calls are refused for what they leave out: a last cursor line
// without a first one, and set_color with no argument at all.
TEST(TextConsoleArguments, OutOfRangeValuesAreIllegalFunctionCalls) {
  using Call = std::function<void(TextConsole&)>;
  const std::vector<std::pair<std::string, Call>> calls{
      {"move_cursor(0, 5)", [](TextConsole& c) { c.move_cursor(0, 5); }},
      {"move_cursor(26, 1)", [](TextConsole& c) { c.move_cursor(26, 1); }},
      {"move_cursor(1, 81)", [](TextConsole& c) { c.move_cursor(1, 81); }},
      {"visible 2", [](TextConsole& c) { c.move_cursor({}, {}, 2); }},
      {"first line 32", [](TextConsole& c) { c.move_cursor({}, {}, {}, 32); }},
      {"last line alone", [](TextConsole& c) { c.move_cursor({}, {}, {}, {}, 5); }},
      {"set_color(32)", [](TextConsole& c) { c.set_color(32); }},
      {"background 16", [](TextConsole& c) { c.set_color({}, 16); }},
      {"border 16", [](TextConsole& c) { c.set_color({}, {}, 16); }},
      {"set_color()", [](TextConsole& c) { c.set_color(); }},
  };
  for (const auto& [name, call] : calls) {
    // The fatal stop waits for a key, so the script has to hold one.
    ScriptedPlatform platform({"any key"});
    TextConsole console(platform, "kavel");
    // The copy in the capture list is needed because, before C++20, a lambda cannot capture a
    // structured binding directly.
    EXPECT_EQ(run_program(console, [&, call = call] { call(console); }),
              error::kIllegalFunctionCall)
        << name;
    // The search text stops before the line number, which changes whenever the calling code moves.
    EXPECT_NE(platform.report_text().find("Illegal function call in line "), std::string::npos)
        << name;
  }
}

// A first line given alone also sets the last line, here 4. In the second call the empty row keeps
// the cursor on row 7.
TEST_F(TextConsoleTest, MoveCursorKeepsOmittedValuesAndSetsTheShape) {
  console.move_cursor(7, 9, 1, 4);
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(cursor_column(), 9);
  EXPECT_TRUE(console.screen().cursor_visible);
  EXPECT_EQ(console.screen().cursor_first_line, 4);
  EXPECT_EQ(console.screen().cursor_last_line, 4);
  console.move_cursor({}, 3, 0, 0, 7);
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(cursor_column(), 3);
  EXPECT_FALSE(console.screen().cursor_visible);
  EXPECT_EQ(console.screen().cursor_last_line, 7);
}

TEST_F(TextConsoleTest, FatalStopReportsTheErrorLineModuleAndAddress) {
  platform.key("x");
  // The report names the module given to the constructor, so this test needs a console of its own
  // on the same platform.
  TextConsole kavel_console(platform, "kavel");
  const int status = run_program(kavel_console, [&] { kavel_console.fatal_stop(27); });
  EXPECT_EQ(status, 27);
  const std::string& report = platform.report_text();
  // A search from position 0 backwards can match only at the start, so this checks how the report
  // begins.
  EXPECT_EQ(report.rfind("\nOut of paper in line ", 0), 0u) << report;
  EXPECT_NE(report.find(" of module kavel    at address "), std::string::npos) << report;
  EXPECT_NE(report.find("\nHit any key to return to system"), std::string::npos) << report;
  EXPECT_EQ(platform.keys_left(), 0u);
}

TEST_F(TextConsoleTest, UnknownErrorNumbersAreUnprintable) {
  EXPECT_EQ(error_message(200), "Unprintable error");
  EXPECT_EQ(error_message(57), "Device I/O error");
}

TEST_F(TextConsoleTest, PollKeyNeverWaitsAndReturnsExtendedKeysAsTwoCharacters) {
  platform.key(keys::kPageDown);
  // The length is given because the string starts with a zero character, where a plain literal
  // would end.
  EXPECT_EQ(console.poll_key(), std::string("\0Q", 2));
  EXPECT_EQ(console.poll_key(), "");
}

// The first empty poll after drawing returns at once. Another empty poll with nothing drawn in
// between counts as waiting: the screen is shown, then the keyboard is read without a time limit.
// The exception stands in for what would otherwise be an endless wait.
TEST_F(TextConsoleTest, AWaitingProgramBlocksOnTheKeyboardWithNoTimerAndShowsTheScreen) {
  console.print_text("shown");
  platform.key("a");
  EXPECT_EQ(console.poll_key(), "a");
  EXPECT_EQ(console.poll_key(), "");  // busy poll after drawing
  EXPECT_FALSE(platform.last_wait_limit().has_value());
  EXPECT_THROW(console.poll_key(), ScriptExhausted);  // now it waits: the script is used up
  EXPECT_EQ(platform.last_wait_limit(), kNoTimeLimit);
  EXPECT_EQ(screen_row(platform.shown(), 1).substr(0, 5), "shown");
}

// Each print restarts the count of empty polls, so no poll here ever blocks.
TEST_F(TextConsoleTest, DrawingBetweenEmptyPollsKeepsTheProgramBusy) {
  for (int i = 0; i < 100; ++i) {
    console.print_text("x");
    EXPECT_EQ(console.poll_key(), "");
  }
  EXPECT_FALSE(platform.last_wait_limit().has_value());
}

// A thousand rounds of 1 ms make about one second, and the bounds of 50 and 70 leave room around
// sixty. Showing the screen at every poll would give a thousand.
TEST_F(TextConsoleTest, ABusyProgramIsShownAtMostAboutSixtyTimesASecond) {
  for (int i = 0; i < 1000; ++i) {
    console.print_text("x");
    platform.sleep(std::chrono::milliseconds(1));
    console.poll_key();
  }
  EXPECT_GE(platform.presents(), 50);
  EXPECT_LE(platform.presents(), 70);
}

TEST_F(TextConsoleTest, CtrlCAtAKeyPollEndsTheProgramWithBreak) {
  platform.key(keys::kCtrlC).key("left over");
  const int status = run_program(console, [&] { console.poll_key(); });
  EXPECT_EQ(status, kBreakStatus);
  EXPECT_EQ(row_text(1), "*Break*");
  EXPECT_EQ(platform.report_text(), "*Break*\n");
  // The key typed after Ctrl+C is thrown away as well, not left for whatever reads next.
  EXPECT_EQ(platform.keys_left(), 0u);
}

}  // namespace
}  // namespace console
