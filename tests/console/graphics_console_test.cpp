// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "console/keys.h"
#include "console/line_entry.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// Runs a TextConsole on a scripted platform, where keys, time and the presented picture are under
// the test's control. Tests either call the console directly or go through run() when they expect
// the program to end with an error number.
class GraphicsConsoleTest : public ::testing::Test {
 protected:
  // The status the body ends with: 0, or the error number of its fatal_stop.
  int run(const std::function<void()>& body) {
    // The key is queued before the body runs, because the prompt comes up inside run_program,
    // where the test can no longer step in.
    platform.key(keys::kEnter);  // for "Hit any key to return to system"
    return run_program(console, body);
  }
  std::vector<std::string> active_rows(int x, int y, int width, int height) {
    // Reads the active page, the one drawn on, which need not be the one shown. Pixels come back
    // as hex digits, with '.' for colour 0.
    const GraphicsScreen& graphics = console.graphics();
    return page_rows(graphics.page(graphics.active_page()), x, y, width, height);
  }
  int pixel(int page, int x, int y) {
    // Pages are stored row by row, so (5, 5) is at 5 * 640 + 5 = 3205.
    return console.graphics().page(page)[y * kGraphicsWidth + x];
  }

  // The platform is declared before the console that is built on it, so it is constructed first
  // and destroyed last.
  ScriptedPlatform platform;
  TextConsole console{platform, "morav"};
};

TEST_F(GraphicsConsoleTest, SelectingGraphicsClearsBothPagesAndPutsTheTextPositionHome) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  console.set_pixel(5, 5, 3);
  // An empty mode changes only the pages: drawing now goes to page 1 while page 0 stays visible.
  console.set_screen_mode({}, 1, 0);
  console.set_pixel(6, 6, 4);
  console.move_cursor(10, 20);
  // The detour through the text mode matters: selecting graphics while it is in force would clear
  // nothing.
  console.set_screen_mode(ScreenMode::Text80x25);
  console.set_screen_mode(ScreenMode::Graphics640x350);
  EXPECT_EQ(pixel(0, 5, 5), 0);
  EXPECT_EQ(pixel(1, 6, 6), 0);
  EXPECT_EQ(console.screen().cursor_row, 1);
  EXPECT_EQ(console.screen().cursor_column, 1);
  EXPECT_EQ(console.graphics().palette(), kStandardPalette);
}

// One call of set_screen_mode and the pages expected after it; an empty Arg leaves that page as it
// was.
struct PagesOnly {
  const char* name;
  std::optional<ScreenMode> mode;
  Arg active, visible;
  int expected_active, expected_visible;
};

TEST_F(GraphicsConsoleTest, TheModeOmittedOrInForceChangesOnlyThePages) {
  const PagesOnly kCases[] = {
      {"active only", {}, 1, {}, 1, 0},
      {"visible only", {}, {}, 1, 0, 1},
      {"both", {}, 1, 1, 1, 1},
      {"mode in force with pages", ScreenMode::Graphics640x350, 1, 0, 1, 0},
      {"mode in force alone", ScreenMode::Graphics640x350, {}, {}, 0, 0},
  };
  for (const PagesOnly& c : kCases) {
    // Only the first round switches the mode. In later rounds graphics is already in force, so
    // this just brings both pages back to 0 after the previous case.
    console.set_screen_mode(ScreenMode::Graphics640x350, 0, 0);
    console.set_pixel(1, 1, 9);
    console.set_screen_mode({}, 1, 0);
    console.set_pixel(2, 2, 10);
    console.set_screen_mode({}, 0, 0);
    // A position away from home, so that an unwanted reset to row 1, column 1 would show.
    console.move_cursor(5, 7);
    console.set_screen_mode(c.mode, c.active, c.visible);
    EXPECT_EQ(pixel(0, 1, 1), 9) << c.name;
    EXPECT_EQ(pixel(1, 2, 2), 10) << c.name;
    EXPECT_EQ(console.graphics().active_page(), c.expected_active) << c.name;
    EXPECT_EQ(console.graphics().visible_page(), c.expected_visible) << c.name;
    EXPECT_EQ(console.screen().cursor_row, 5) << c.name;
    EXPECT_EQ(console.screen().cursor_column, 7) << c.name;
  }
}

TEST_F(GraphicsConsoleTest, TheTextScreenComesBackClearedInWhiteOnBlack) {
  console.set_color(14, 1);
  console.print_text("before");
  // Row 25 lies outside the area that scrolls, so text there shows whether the clear covers the
  // full screen.
  console.move_cursor(25, 1);
  console.print_text("bottom");
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // The background and the colour are changed so that the checks on the palette and the attribute
  // below cannot pass by default.
  console.set_background(1);
  console.set_color(12);
  console.set_screen_mode(ScreenMode::Text80x25);
  EXPECT_EQ(console.screen_mode(), ScreenMode::Text80x25);
  // The attribute holds the foreground in its low four bits and the background above them: 7 on 0
  // is 0x07.
  EXPECT_EQ(console.current_attribute(), 0x07);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(console.screen().at(row, column), (Cell{' ', 0x07})) << row << "," << column;
    }
  }
  EXPECT_EQ(console.screen().cursor_row, 1);
  EXPECT_EQ(console.graphics().palette(), kStandardPalette);
}

TEST_F(GraphicsConsoleTest, TheTextModeInForceClearsNothing) {
  console.print_text("kept");
  console.set_screen_mode(ScreenMode::Text80x25);
  EXPECT_EQ(screen_row(console.screen(), 1).substr(0, 4), "kept");
  // Four characters from column 1 leave the cursor at column 5; a clear would have sent it home.
  EXPECT_EQ(console.screen().cursor_column, 5);
}

TEST_F(GraphicsConsoleTest, PageNumbersOutOfRangeAreError5) {
  for (const auto& [active, visible] : {std::pair<Arg, Arg>{2, {}}, {{}, 2}, {-1, {}}}) {
    // A fatal error ends the program, so each pair of pages gets a platform and a console of its
    // own.
    ScriptedPlatform fresh_platform;
    TextConsole fresh{fresh_platform, "morav"};
    fresh_platform.key(keys::kEnter);
    // Init-captures: a structured binding cannot be captured by every compiler.
    EXPECT_EQ(run_program(fresh,
                          [&, active = active, visible = visible] {
                            fresh.set_screen_mode(ScreenMode::Graphics640x350, active, visible);
                          }),
              5);
    EXPECT_NE(fresh_platform.report_text().find("Illegal function call"), std::string::npos);
    EXPECT_EQ(fresh.screen_mode(), ScreenMode::Text80x25);
  }
}

TEST_F(GraphicsConsoleTest, PixelOperationsOnTheTextScreenAreError5) {
  EXPECT_EQ(run([&] { console.set_pixel(1, 1, 1); }), 5);
}

TEST_F(GraphicsConsoleTest, APictureOffTheScreenEndsTheProgramWithError5) {
  const std::vector<std::uint8_t> picture = {2, 0, 1, 0, 0xC0, 0xC0, 0, 0};  // 2x1, colour 3
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // Two pixels from x = 638 take columns 638 and 639, the last that fit; from 639 the second would
  // need column 640. The two 0xC0 bytes set both pixels in planes 0 and 1, and 1 + 2 makes colour
  // 3.
  console.put_picture(638, 349, picture);
  EXPECT_EQ(active_rows(638, 349, 2, 1)[0], "33");
  EXPECT_EQ(run([&] { console.put_picture(639, 349, picture); }), 5);
  EXPECT_NE(platform.report_text().find("Illegal function call in line"), std::string::npos);
}

TEST_F(GraphicsConsoleTest, PrintedTextSetsEveryPixelOfItsCells) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // A ground of colour 4 under four cells shows which pixels the text sets to 0 and which it never
  // touches.
  for (int y = 0; y < 16; ++y) console.draw_line(0, y, 31, y, 4);
  console.set_color(14);
  console.print_text("\xDB A");
  const std::vector<std::string> rows = active_rows(0, 0, 32, 15);
  const Glyph& a = cp437_glyphs()['A'];
  for (int y = 0; y < 14; ++y) {
    // The block fills cell 1 with colour 14, shown as E, and the space sets cell 2 to colour 0
    // instead of letting the 4s through.
    EXPECT_EQ(rows[y].substr(0, 16), "EEEEEEEE........") << y;
    for (int x = 0; x < 8; ++x) {
      // 0x80 >> x picks the pixel x places from the left, as bit 7 is the leftmost.
      EXPECT_EQ(rows[y][16 + x], (a[y] & (0x80 >> x)) != 0 ? 'E' : '.') << x << "," << y;
    }
    EXPECT_EQ(rows[y].substr(24), "44444444") << y;
  }
  // A cell is 14 rows high, so pixel row 14 belongs to the next text row and keeps its colour.
  EXPECT_EQ(rows[14], std::string(32, '4'));
  EXPECT_EQ(console.screen().cursor_column, 4);
}

TEST_F(GraphicsConsoleTest, AnEntryPaintsWhatIsTypedAndWhatIsErased) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  console.set_color(14);
  // The keys are queued before input_line is called, which then reads them in this order: two
  // characters, one rubbed out, and the end of the line.
  platform.type("\xDB\xDB").key(keys::kBackspace).key(keys::kEnter);
  EXPECT_EQ(input_line(console, "\xDB", LineEnd::StayOnLine), "\xDB");
  // The prompt, the character kept, the one rubbed out.
  EXPECT_EQ(active_rows(0, 13, 24, 1)[0], "EEEEEEEEEEEEEEEE........");
}

TEST_F(GraphicsConsoleTest, PrintingFollowsTheTextRulesOfItemsAndEndings) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  console.move_cursor(3, 75);
  console.print_text("\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB", Ending::NewLine);
  // Ten characters do not fit from column 75: they go to row 4, and the newline to row 5.
  EXPECT_EQ(active_rows(0, 3 * 14, 1, 1)[0], "7");
  // The ten characters take columns 1 to 10 of row 4, so its last column is empty. Column 75 of
  // row 3 is empty as well: the item moves as a whole and is not split at the edge.
  EXPECT_EQ(active_rows(79 * 8, 3 * 14, 1, 1)[0], ".");
  EXPECT_EQ(active_rows(74 * 8, 2 * 14, 1, 1)[0], ".");
  EXPECT_EQ(console.screen().cursor_row, 5);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(GraphicsConsoleTest, ANewlineOnRow24ScrollsThePixelsOfTheScrollArea) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  console.move_cursor(2, 1);
  console.print_text("\xDB");
  console.move_cursor(25, 1);
  console.print_text("\xDB");
  // Pixel row 330 is in text row 24, which covers 322 to 335. After a scroll of 14 rows it must be
  // found at 316.
  console.set_pixel(100, 330, 2);
  console.move_cursor(24, 1);
  // Even an empty item with a newline scrolls here, since the cursor may not go on from row 24 to
  // row 25.
  console.print_text("", Ending::NewLine);
  EXPECT_EQ(active_rows(0, 0, 8, 1)[0], "77777777");  // row 2 is now row 1
  EXPECT_EQ(active_rows(0, 13, 8, 1)[0], "77777777");
  EXPECT_EQ(active_rows(0, 14, 8, 1)[0], "........");
  EXPECT_EQ(active_rows(100, 316, 1, 1)[0], "2");
  EXPECT_EQ(active_rows(100, 330, 1, 1)[0], ".");
  EXPECT_EQ(active_rows(0, 336, 8, 1)[0], "77777777");  // row 25 stays
  EXPECT_EQ(active_rows(0, 349, 8, 1)[0], "77777777");
  EXPECT_EQ(console.screen().cursor_row, 24);
}

TEST_F(GraphicsConsoleTest, ClearScreenClearsTheWholeActivePage) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // The diagonal passes through every pixel row, so a row left out of the clear would show.
  console.draw_line(0, 349, 639, 0, 15);
  console.set_screen_mode({}, 1, 0);
  // A mark on page 1, which must outlive the clearing of page 0.
  console.set_pixel(3, 3, 5);
  console.set_screen_mode({}, 0, 0);
  console.move_cursor(10, 10);
  console.clear_screen();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    ASSERT_EQ(active_rows(0, y, kGraphicsWidth, 1)[0], std::string(kGraphicsWidth, '.')) << y;
  }
  EXPECT_EQ(pixel(1, 3, 3), 5);
  EXPECT_EQ(console.screen().cursor_row, 1);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(GraphicsConsoleTest, CopyPageLeavesTheVisiblePageAsItWas) {
  console.set_screen_mode(ScreenMode::Graphics640x350, 1, 0);
  console.set_pixel(10, 10, 13);
  // Page 0 is visible but not active, so the copy changes what is shown without a switch of pages.
  console.copy_page(1, 0);
  console.present_now();
  EXPECT_EQ(console.graphics().visible_page(), 0);
  EXPECT_EQ(console.graphics().active_page(), 1);
  EXPECT_EQ(page_rows(platform.shown_page(), 9, 10, 3, 1)[0], ".D.");
}

TEST_F(GraphicsConsoleTest, APresentShowsTheVisiblePageInItsPalette) {
  console.set_screen_mode(ScreenMode::Graphics640x350, 1, 0);
  // Sits beside the pixel drawn on page 0 below, so the first presented row, "6..", would read
  // "62." if the pages were mixed.
  console.set_pixel(1, 0, 2);  // on page 1, not shown
  console.set_screen_mode({}, 0, 0);
  console.set_pixel(0, 0, 6);
  console.set_background(1);
  console.present_now();
  EXPECT_EQ(platform.shown_mode(), ScreenMode::Graphics640x350);
  EXPECT_EQ(page_rows(platform.shown_page(), 0, 0, 3, 1)[0], "6..");
  EXPECT_EQ(platform.shown_palette()[0], 1);
  // The page carries colour numbers and the palette travels beside it: pixel value 6 stays 6 and
  // is looked up as 0x14.
  EXPECT_EQ(platform.shown_palette()[6], 0x14);
  console.set_screen_mode({}, 0, 1);
  console.present_now();
  EXPECT_EQ(page_rows(platform.shown_page(), 0, 0, 3, 1)[0], ".2.");
  // The switch of pages resends everything down to the last row, though no pixel was drawn since
  // the last present.
  EXPECT_EQ(platform.shown_changed_rows().last, kGraphicsHeight - 1);
}

TEST_F(GraphicsConsoleTest, APresentCarriesOnlyTheRowsDrawnSinceTheLastOne) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // Uses up the change of the whole screen that comes with the new mode, so the next present
  // carries the line alone.
  console.present_now();
  console.draw_line(0, 100, 300, 120, 3);
  console.present_now();
  EXPECT_EQ(platform.shown_changed_rows().first, 100);
  EXPECT_EQ(platform.shown_changed_rows().last, 120);
}

TEST_F(GraphicsConsoleTest, GetPixelReadsTheActivePage) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, which gives a level line
  // from (2, 4). Rounding halves up would start it at x = 3.
  console.draw_line(to_pixel(2.5F), to_pixel(3.5F), 10, 4, 11);
  EXPECT_EQ(console.get_pixel(2, 4), 11);
  EXPECT_EQ(console.get_pixel(1, 4), 0);
  EXPECT_EQ(console.get_pixel(640, 0), -1);
}

TEST_F(GraphicsConsoleTest, WaitForKeyReturnsAfterItsSecondsAndLeavesWaitingKeys) {
  platform.key("a");
  // The wait runs on the scripted clock, so the second can be checked to the exact millisecond.
  const auto before = platform.virtual_time();
  // False means that the time ran out: the key already waiting neither ends the wait nor is taken
  // by it.
  EXPECT_FALSE(console.wait_for_key(1));
  EXPECT_EQ(platform.virtual_time() - before, 1000ms);
  EXPECT_EQ(console.poll_key(), "a");
}

TEST_F(GraphicsConsoleTest, WaitForKeyShowsTheScreenFirstAndLeavesThePressedKey) {
  console.set_screen_mode(ScreenMode::Graphics640x350);
  console.set_pixel(0, 0, 12);
  // press() supplies a key that arrives during the wait, unlike key(), whose key is waiting
  // beforehand and would not end it.
  platform.press("b");
  EXPECT_TRUE(console.wait_for_key(0));
  // The test never presents the screen itself, so this pixel can only have been shown by the wait.
  EXPECT_EQ(page_rows(platform.shown_page(), 0, 0, 1, 1)[0], "C");
  EXPECT_EQ(console.poll_key(), "b");
  EXPECT_EQ(console.poll_key(), "");  // right after a wait, an empty poll does not sleep
}

TEST_F(GraphicsConsoleTest, WaitForKeyWithoutALimitWaitsForAPress) {
  platform.key("a");  // a waiting key does not end the wait
  // Zero seconds means no limit. With no press in the script the wait could never end, and the
  // platform throws instead of hanging.
  EXPECT_THROW(console.wait_for_key(0), ScriptExhausted);
}

struct DateCase {
  CalendarDate date;
  const char* text;
};

TEST_F(GraphicsConsoleTest, DateTextIsMonthDayYearWithDashes) {
  // The dates are given as year, month, day. Month and day are padded to two digits: 2024, 3, 7
  // reads 03-07-2024.
  const DateCase kDates[] = {{{2024, 3, 7}, "03-07-2024"}, {{1999, 12, 31}, "12-31-1999"}};
  for (const DateCase& c : kDates) {
    platform.set_today(c.date);
    EXPECT_EQ(console.date_text(), c.text);
  }
}

}  // namespace
}  // namespace console
