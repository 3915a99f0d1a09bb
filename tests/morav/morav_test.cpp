// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/morav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"
#include "morav/days.h"
#include "morav/dissolve.h"
#include "morav/month_chart.h"
#include "morav/picture_file.h"

namespace morav {
namespace {

using console::GraphicsPage;
using console::ScreenMode;

// A 640 x 175 picture in bands 25 rows high: colours first, first + 1, ... from the top.
std::vector<std::uint8_t> banded_picture(int first_colour) {
  std::vector<std::uint8_t> data = {0x80, 0x02, 175, 0};  // width 640, height 175
  for (int row = 0; row < kPictureHeight; ++row) {
    const int colour = first_colour + row / 25;
    for (int plane = 0; plane < 4; ++plane) {
      data.insert(data.end(), 80, (colour >> plane & 1) != 0 ? 0xFF : 0x00);
    }
  }
  return picture_file_bytes(data);
}

// The colour of a title pixel: bands 1..7 above, 8..14 below.
int title_colour(int y) { return y < 175 ? 1 + y / 25 : 8 + (y - 175) / 25; }

bool page_is(const GraphicsPage& page, const std::function<int(int x, int y)>& colour) {
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      if (page[y * console::kGraphicsWidth + x] != colour(x, y)) return false;
    }
  }
  return true;
}

class MoravRun : public ::testing::Test {
 protected:
  MoravRun() {
    platform.set_today({1988, 3, 15});
    platform.add_file("morav.lgt", banded_picture(1));
    platform.add_file("morav.lgb", banded_picture(8));
    // What each key-press wait shows: the titles and the pause between the dissolves.
    platform.watch_press_waits([this] {
      press_waits.push_back(platform.shown_page());
      press_wait_modes.push_back(platform.shown_mode());
    });
  }

  int run() {
    return console::run_program(console, [this] { console.end_program(morav::run(console)); });
  }

  // The page draw_month makes of a view on a console of its own.
  static GraphicsPage chart_of(const MonthView& view) {
    console::ScriptedPlatform other;
    console::TextConsole drawn{other, "morav"};
    drawn.set_screen_mode(ScreenMode::Graphics640x350, 0, 0);
    draw_month(drawn, view);
    return drawn.graphics().page(0);
  }

  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "morav"};
  std::vector<GraphicsPage> press_waits;
  std::vector<ScreenMode> press_wait_modes;
};

TEST_F(MoravRun, GoesFromTheTitleThroughTheMonthsToTheDissolvedTitle) {
  using console::keys::kEscape;
  using console::keys::kPageDown;
  using console::keys::kPageUp;
  platform.press(" ");
  platform.line("5/12/1960");
  // Each key comes when the month before it is drawn and the program waits, but "x" comes
  // while the first curve of March 1989 is being drawn.
  for (const std::string& key : {std::string("+"), std::string("-"), kPageUp, kPageDown, kPageUp}) {
    platform.key_when_waiting(key);
  }
  platform.key_when_waiting("+").key_after(30, "x").key_when_waiting("-");
  platform.key_when_waiting(kEscape);
  platform.no_press();  // the pause between the chart's dissolves runs its second
  platform.press(" ");  // the second title

  std::vector<std::string> titles;
  std::vector<GraphicsPage> charts;
  platform.watch_keys([&] {
    if (console.screen_mode() != ScreenMode::Graphics640x350) return;
    titles.push_back(console::screen_row(console.screen(), 2));
    charts.push_back(console.graphics().page(0));
  });
  EXPECT_EQ(run(), 0);

  const Serial birthday = serial_day(5, 12, 1960);
  const auto view = [&](std::int16_t month, std::int16_t year) {
    return MonthView{birthday, serial_day(month, 1, year), month, year};
  };
  // The first key and the last are the titles', taken away after their waits; the month
  // keys come between them.
  ASSERT_EQ(titles.size(), 11u);
  EXPECT_TRUE(page_is(charts[0], [](int, int y) { return title_colour(y); }));
  EXPECT_TRUE(page_is(charts[10], [](int, int y) { return title_colour(y); }));
  const MonthView shown[] = {view(3, 1988), view(4, 1988), view(3, 1988),
                             view(3, 1989), view(3, 1988), view(3, 1989),
                             view(4, 1989), view(4, 1989), view(3, 1989)};
  for (std::size_t i = 0; i < std::size(shown); ++i) {
    const std::string title = month_title(shown[i]);
    EXPECT_NE(titles[i + 1].find(title), std::string::npos) << i << ": " << titles[i + 1];
    // "x" cut April 1989 short: the program waits on the part that was drawn.
    if (i == 6 || i == 7) continue;
    EXPECT_TRUE(charts[i + 1] == chart_of(shown[i])) << title;
  }
  EXPECT_TRUE(charts[8] == charts[7]);
  EXPECT_FALSE(charts[8] == chart_of(view(4, 1989)));

  // Four key-press waits: the title, the pause between the chart's dissolves, the second
  // title, the pause between its dissolves.
  ASSERT_EQ(press_waits.size(), 4u);
  const GraphicsPage last_chart = chart_of(view(3, 1989));
  EXPECT_TRUE(page_is(press_waits[0], [](int, int y) { return title_colour(y); }));
  EXPECT_TRUE(page_is(press_waits[1], [&](int x, int y) {
    return last_chart[y * console::kGraphicsWidth + x] ^ 7;
  }));
  EXPECT_TRUE(page_is(press_waits[2], [](int, int y) { return title_colour(y); }));
  EXPECT_TRUE(page_is(press_waits[3], [](int, int y) { return title_colour(y) ^ 7; }));
  EXPECT_TRUE(page_is(platform.shown_page(), [](int, int) { return 0; }));
  EXPECT_EQ(console.screen_mode(), ScreenMode::Text80x25);
  EXPECT_EQ(platform.keys_left(), 0u);
}

TEST_F(MoravRun, AnEmptyBirthdayStillShowsTheTitleAgainAndDissolvesIt) {
  platform.press(" ");
  platform.key(console::keys::kEnter);
  platform.press(" ");
  std::vector<std::string> prompt;
  platform.watch_keys([&] { prompt.push_back(console::screen_row(console.screen(), 2)); });
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(prompt.size(), 3u);  // the title's key, Enter, the second title's key
  EXPECT_EQ(prompt[1], "Birthday (M/D/Y) " + std::string(63, ' '));
  // The title, the second title, the pause between its dissolves.
  ASSERT_EQ(press_waits.size(), 3u);
  EXPECT_TRUE(page_is(press_waits[1], [](int, int y) { return title_colour(y); }));
  EXPECT_TRUE(page_is(press_waits[2], [](int, int y) { return title_colour(y) ^ 7; }));
  EXPECT_TRUE(page_is(platform.shown_page(), [](int, int) { return 0; }));
  EXPECT_EQ(console.screen_mode(), ScreenMode::Text80x25);
}

TEST_F(MoravRun, TheBirthdayIsAskedOnRowTwoWithAThinCursor) {
  platform.press(" ");
  platform.type("5/12/60-7/4/1990");
  std::vector<console::ScreenState> screens;
  platform.watch_keys([&] { screens.push_back(console.screen()); });
  platform.key(console::keys::kEnter).key_when_waiting(console::keys::kEscape);
  platform.no_press().press(" ");
  EXPECT_EQ(run(), 0);
  const console::ScreenState& typed = screens.at(17);  // before Enter
  EXPECT_EQ(console::screen_row(typed, 1), std::string(80, ' '));
  EXPECT_EQ(console::screen_row(typed, 2),
            "Birthday (M/D/Y) 5/12/60-7/4/1990" + std::string(47, ' '));
  EXPECT_EQ(typed.cursor_first_line, 6);
  EXPECT_EQ(typed.cursor_last_line, 7);
  // The typed second date chooses the month; 60 is in the century of the system date.
  EXPECT_NE(console::screen_row(screens.at(18), 2).find("Biorythm for July 1990"),
            std::string::npos);
}

TEST_F(MoravRun, AnEntryThatNamesNoMonthIsAskedAgain) {
  platform.press(" ");
  platform.line("99999/1/1990");
  platform.line("");
  platform.press(" ");
  std::vector<console::ScreenState> screens;
  platform.watch_keys([&] { screens.push_back(console.screen()); });
  EXPECT_EQ(run(), 0);
  const console::ScreenState& again = screens.at(14);  // at the second entry's Enter
  EXPECT_EQ(console::screen_row(again, 2), "Birthday (M/D/Y) 99999/1/1990" + std::string(51, ' '));
  EXPECT_EQ(console::screen_row(again, 3), "Birthday (M/D/Y) " + std::string(63, ' '));
}

TEST_F(MoravRun, AKeyPressedBeforeTheTitleIsShownDoesNotEndItsWait) {
  // A key already typed is not a press made during the wait: the wait takes the press, and
  // the one key taken away after it is the typed one.
  platform.key("a");
  platform.press();  // a Shift key: no key text
  platform.key(console::keys::kEnter);
  platform.press(" ");
  std::vector<std::string> prompt;
  platform.watch_keys([&] { prompt.push_back(console::screen_row(console.screen(), 2)); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(press_waits.size(), 3u);
  ASSERT_EQ(prompt.size(), 3u);  // "a" taken away after the title, Enter, the second title's
  EXPECT_EQ(prompt[1], "Birthday (M/D/Y) " + std::string(63, ' '));
  EXPECT_EQ(platform.keys_left(), 0u);
}

TEST_F(MoravRun, AMissingPictureEndsTheRunBeforeAnythingIsDrawn) {
  for (const char* missing : {"morav.lgt", "morav.lgb"}) {
    console::ScriptedPlatform fresh;
    fresh.add_file(missing == std::string("morav.lgt") ? "morav.lgb" : "morav.lgt",
                   banded_picture(1));
    fresh.key(console::keys::kEnter);  // for the report's key
    console::TextConsole fresh_console{fresh, "morav"};
    const int status = console::run_program(
        fresh_console, [&] { fresh_console.end_program(morav::run(fresh_console)); });
    EXPECT_EQ(status, 53) << missing;
    EXPECT_NE(fresh.report_text().find("File not found in line"), std::string::npos)
        << fresh.report_text();
    EXPECT_EQ(fresh.shown_mode(), ScreenMode::Text80x25) << missing;
  }
}

// The second title comes from memory: the files may be gone by then.
TEST_F(MoravRun, TheSecondTitleReadsNoFile) {
  platform.press(" ");
  platform.key(console::keys::kEnter);
  platform.press(" ");
  platform.watch_keys([&] {
    platform.refuse_read("morav.lgt", 53);
    platform.refuse_read("morav.lgb", 53);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(MoravRun, EachDissolveIsShownInItsFramesOverItsTime) {
  platform.press(" ");
  platform.key(console::keys::kEnter);
  platform.press(" ");
  EXPECT_EQ(run(), 0);
  // Two dissolves at the end, with a wait of at most a second between them; the virtual
  // clock counts only the paced frames and the waits.
  EXPECT_EQ(platform.virtual_time(), 2 * kDissolveTime + std::chrono::seconds(1));
}

}  // namespace
}  // namespace morav
