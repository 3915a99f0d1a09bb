// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/report_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/platform/scripted/scripted.h"

namespace console {
namespace {

// Checks how report text is laid out on a blank screen of 25 rows by 80 columns. Each write_report
// call carries on from the cursor the previous one left, so the order of the writes decides the
// result. Rows and columns count from 1, and a row is read back at its full width, padded with
// spaces.
std::string row(const ScreenState& screen, int number) { return screen_row(screen, number); }

TEST(ReportScreen, WritesTheFatalReportLineByLineFromTheTop) {
  ScreenState screen = blank_report_screen();
  write_report(screen,
               "\nFile not found in line 6 of module morav    at address A10D:0006\n"
               "Hit any key to return to system");
  // The text before ended without a line break, on row 3. This break alone takes the cursor to the
  // start of row 4.
  write_report(screen, "\n");
  EXPECT_EQ(row(screen, 1), std::string(80, ' '));
  EXPECT_EQ(row(screen, 2), "File not found in line 6 of module morav    at address A10D:0006" +
                                std::string(16, ' '));
  EXPECT_EQ(row(screen, 3), "Hit any key to return to system" + std::string(49, ' '));
  EXPECT_EQ(screen.cursor_row, 4);
  EXPECT_EQ(screen.cursor_column, 1);
  EXPECT_FALSE(screen.cursor_visible);
  EXPECT_EQ(screen.at(2, 1).attribute, 0x07);
}

TEST(ReportScreen, WrapsALongLineAndMovesTheRowsUpPastTheBottom) {
  ScreenState screen = blank_report_screen();
  for (int line = 1; line <= 24; ++line)
    write_report(screen, "line " + std::to_string(line) + "\n");
  write_report(screen, std::string(80, 'a') + "b");
  EXPECT_EQ(row(screen, 1), "line 2" + std::string(74, ' '));
  EXPECT_EQ(row(screen, 23), "line 24" + std::string(73, ' '));
  EXPECT_EQ(row(screen, 24), std::string(80, 'a'));
  EXPECT_EQ(row(screen, 25), "b" + std::string(79, ' '));
  EXPECT_EQ(screen.cursor_row, 25);
  EXPECT_EQ(screen.cursor_column, 2);
}

}  // namespace
}  // namespace console
