// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/month_chart.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/platform/scripted/scripted.h"
#include "morav/days.h"

namespace morav {
namespace {

using Rows = std::vector<std::string>;

MonthView view_of(Serial birthday, std::int16_t month, std::int16_t year) {
  return {birthday, serial_day(month, 1, year), month, year};
}

struct TitleCase {
  std::int16_t month, year;
  const char* title;
  int column;
};

TEST(MonthTitle, IsCentredWithHalfColumnsGoingToTheEvenNeighbour) {
  const TitleCase cases[] = {
      {5, 1988, "Biorythm for May 1988", 30},    {9, 1988, "Biorythm for September 1988", 28},
      {8, 1988, "Biorythm for August 1988", 29}, {3, 1988, "Biorythm for March 1988", 30},
      {1, 0, "Biorythm for January 0", 30},      {12, -3, "Biorythm for December-3", 30},
      {6, 10000, "Biorythm for June 10000", 30},
  };
  for (const TitleCase& c : cases) {
    const std::string title = month_title(view_of(1, c.month, c.year));
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(title_column(title), c.column) << c.title;
  }
}

TEST(LastDayX, FollowsTheLengthOfTheMonthShown) {
  EXPECT_EQ(last_day_x(view_of(1, 3, 1988)), 584);
  EXPECT_EQ(last_day_x(view_of(1, 4, 1988)), 568);
  EXPECT_EQ(last_day_x(view_of(1, 2, 1988)), 552);
  EXPECT_EQ(last_day_x(view_of(1, 2, 1900)), 552);
  EXPECT_EQ(last_day_x(view_of(1, 2, 1989)), 536);
}

struct CurveCase {
  int x, period;
  float age;
  float y;
};

// Day d of the month lies at x = 104 + 16 (d - 1) and there the curve is
// 161 - 114 sin(2 pi (age + d - 1) / P), worked by hand; the chart's 2 pi is a hair above
// the true one, so a whole period lands a hair above the middle line.
TEST(CurveY, PlacesEachDayOnTheSineOfItsAge) {
  const CurveCase cases[] = {
      {104, 23, 0, 161},          // the birthday: on the middle line
      {216, 28, 0, 47},           // a quarter period later: the top
      {328, 28, 0, 161},          // half a period: the middle again
      {440, 28, 0, 275},          // three quarters: the bottom
      {472, 23, 0, 160.99992F},   // a whole period
      {104, 28, 7, 47},           // the age counts like the days
      {104, 23, -23, 161},        // a whole period before the birthday
      {120, 23, -1, 160.99992F},  // born a day after the first: day 2 is the birthday
      {104, 33, -8.25F, 275},     // a quarter period before it: the bottom
      {112, 23, 0, 145.47685F},   // half a day on
  };
  for (const CurveCase& c : cases) {
    EXPECT_NEAR(curve_y(c.x, c.period, c.age), c.y, 2e-4)
        << "x " << c.x << ", period " << c.period << ", age " << c.age;
  }
}

struct LevelCase {
  int day;
  int physical, emotions, intellect;
};

// Born on the first: on day d, 100 sin(2 pi (d - 1) / P) to the nearest whole, worked by hand.
TEST(LevelPercent, IsTheCurvesSineOnTheDaysTick) {
  const MonthView view = view_of(serial_day(3, 1, 1990), 3, 1990);
  const LevelCase cases[] = {
      {1, 0, 0, 0},       // the birthday
      {7, 100, 97, 91},   // 6 days: 99.77, 97.49, 90.96
      {13, -14, 43, 76},  // 12 days: -13.62, 43.39, 75.57
      {24, 0, -90, -95},  // 23 days: a whole physical period; -90.10, -94.50
  };
  for (const LevelCase& c : cases) {
    EXPECT_EQ(level_percent(view, c.day, kPhysical.period), c.physical) << "day " << c.day;
    EXPECT_EQ(level_percent(view, c.day, kEmotions.period), c.emotions) << "day " << c.day;
    EXPECT_EQ(level_percent(view, c.day, kIntellect.period), c.intellect) << "day " << c.day;
  }
}

TEST(MonthTable, HoldsADayARowUnderTheChartsTitle) {
  const console::ScreenTable table = month_table(view_of(serial_day(3, 1, 1990), 2, 1990));
  EXPECT_EQ(table.caption, "Biorythm for February 1990");
  EXPECT_EQ(table.head, (Rows{"Day", "Physical", "Emotions", "Intellect"}));
  ASSERT_EQ(table.rows.size(), 28U);
  // Born a day after the last of February: the 28th is a day before the birthday.
  EXPECT_EQ(table.rows[27], (Rows{"28", "-27%", "-22%", "-19%"}));
  EXPECT_EQ(table.rows[0][0], "1");
}

// The levels worked by hand above, as the table's cells: a sign before a rise, none at zero.
TEST(MonthTable, GivesEachLevelAsASignedPercentage) {
  const console::ScreenTable table = month_table(view_of(serial_day(3, 1, 1990), 3, 1990));
  ASSERT_EQ(table.rows.size(), 31U);
  EXPECT_EQ(table.rows[0], (Rows{"1", "0%", "0%", "0%"}));
  EXPECT_EQ(table.rows[6], (Rows{"7", "+100%", "+97%", "+91%"}));
  EXPECT_EQ(table.rows[12], (Rows{"13", "-14%", "+43%", "+76%"}));
}

class DrawMonthTest : public ::testing::Test {
 protected:
  DrawMonthTest() { console.set_screen_mode(console::ScreenMode::Graphics640x350, 0, 0); }

  DrawResult draw(const MonthView& view) { return draw_month(console, view); }
  Rows rows(int x, int y, int width, int height) const {
    return console::page_rows(console.graphics().page(0), x, y, width, height);
  }
  std::string text_row(int row) const { return console::screen_row(console.screen(), row); }
  // The colours in the 8x14 cell of a text row and column.
  std::set<int> cell_colours(int row, int column) const {
    std::set<int> colours;
    for (int y = (row - 1) * 14; y < row * 14; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x)
        colours.insert(console.graphics().get_pixel(x, y));
    }
    return colours;
  }
  // How many pixels of a colour lie in columns first_x..last_x of the curves' band (the
  // labels lie left of it, the legend below).
  int curve_pixels(int colour, int first_x, int last_x) const {
    int count = 0;
    for (int y = 30; y < 286; ++y) {
      for (int x = first_x; x <= last_x; ++x) count += console.graphics().get_pixel(x, y) == colour;
    }
    return count;
  }

  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "morav"};
};

TEST_F(DrawMonthTest, WritesTheTextsOfTheChartInTheirRowsAndColumns) {
  draw(view_of(serial_day(3, 1, 1988), 3, 1988));
  const std::string blank(80, ' ');
  EXPECT_EQ(text_row(1), blank);
  EXPECT_EQ(text_row(2), std::string(29, ' ') + "Biorythm for March 1988" + std::string(28, ' '));
  EXPECT_EQ(text_row(4), "   Excellent" + std::string(68, ' '));
  EXPECT_EQ(text_row(8), "        Good" + std::string(68, ' '));
  EXPECT_EQ(text_row(12), "     Neutral" + std::string(68, ' '));
  EXPECT_EQ(text_row(13),
            "              02  04  06  08  10  12  14  16  18  20  22  24  26  28  30        ");
  EXPECT_EQ(text_row(16), "         Bad" + std::string(68, ' '));
  EXPECT_EQ(text_row(20), "    Critical" + std::string(68, ' '));
  EXPECT_EQ(text_row(22),
            std::string(24, ' ') + "Physical    Emotions     Intellect   " + std::string(19, ' '));
  EXPECT_EQ(text_row(24),
            "(+)Next Month   (-)Prev. Month   (PgUp)Next Year   (PgDn)Prev. Year    (Esc)Quit");
}

TEST_F(DrawMonthTest, PaintsEachTextInItsColour) {
  draw(view_of(serial_day(3, 1, 1988), 3, 1988));
  const struct {
    int row, column, colour;
  } cells[] = {{2, 30, 3},   {2, 52, 3},   {4, 4, 15},   {4, 12, 15},  {8, 9, 10},
               {12, 6, 9},   {13, 15, 6},  {13, 72, 6},  {16, 10, 14}, {20, 5, 12},
               {22, 25, 11}, {22, 37, 13}, {22, 50, 10}, {24, 1, 3},   {24, 80, 3}};
  for (const auto& cell : cells) {
    EXPECT_EQ(cell_colours(cell.row, cell.column), (std::set<int>{0, cell.colour}))
        << "row " << cell.row << ", column " << cell.column;
  }
  EXPECT_EQ(cell_colours(2, 29), std::set<int>{0});
  EXPECT_EQ(cell_colours(2, 53), std::set<int>{0});
  EXPECT_EQ(cell_colours(4, 3), std::set<int>{0});
  EXPECT_EQ(cell_colours(13, 73), std::set<int>{0});
}

// The axis at x 104 from y 47, the level marks of 3 and 6 pixels, the solid middle line,
// the tick of day 1 inside the axis, day numbers in colour 6 from row 13 (y 168), and the
// three curves leaving the middle line upwards on the birthday (the last one, 10, on top).
TEST_F(DrawMonthTest, DrawsTheScaleAndTheAxisOnTheLeft) {
  draw(view_of(serial_day(3, 1, 1988), 3, 1988));
  EXPECT_EQ(rows(100, 136, 16, 51), (Rows{
                                        "....7...........",  // 136
                                        "....7...........",  // 137
                                        "....7...........",  // 138
                                        "....777777......",  // 139
                                        "....7..........B",  // 140
                                        "....7..........B",  // 141
                                        "....7.........B.",  // 142
                                        "....7.........BD",  // 143
                                        "....7........B.D",  // 144
                                        "....7.......B.D.",  // 145
                                        "....7.......B.DA",  // 146
                                        "....7......B.DA.",  // 147
                                        "....7......BD.A.",  // 148
                                        "....7.....B.DA..",  // 149
                                        "....777...BDA...",  // 150
                                        "....7....BD.A...",  // 151
                                        "....7....BDA....",  // 152
                                        "....7...BDA.....",  // 153
                                        "....7...BA......",  // 154
                                        "....7..BDA......",  // 155
                                        "....7..DA.......",  // 156
                                        "....7.BA........",  // 157
                                        "....7.A.........",  // 158
                                        "....7DA.........",  // 159
                                        "....7A..........",  // 160
                                        "....A77777777777",  // 161
                                        "....7...........",  // 162
                                        "....7...........",  // 163
                                        "....7...........",  // 164
                                        "....7...........",  // 165
                                        "....7...........",  // 166
                                        "....7...........",  // 167
                                        "....7...........",  // 168
                                        "....7...........",  // 169
                                        "....7...........",  // 170
                                        "....7.........66",  // 171
                                        "....777......66.",  // 172
                                        "....7.......66..",  // 173
                                        "....7.......66..",  // 174
                                        "....7.......66.6",  // 175
                                        "....7.......66..",  // 176
                                        "....7.......66..",  // 177
                                        "....7........66.",  // 178
                                        "....7.........66",  // 179
                                        "....7...........",  // 180
                                        "....7...........",  // 181
                                        "....7...........",  // 182
                                        "....777777......",  // 183
                                        "....7...........",  // 184
                                        "....7...........",  // 185
                                        "....7...........",  // 186
                                    }));
}

TEST_F(DrawMonthTest, DrawsTheTicksAndTheDottedLevelsAcrossTheWholeAxis) {
  draw(view_of(serial_day(3, 1, 1988), 2, 1989));  // 28 days: the ticks still run to day 31
  // Day 2 (x 120) is even: 5 above and below; day 3 (x 136) odd: 2.
  EXPECT_EQ(rows(116, 154, 24, 14), (Rows{
                                        "........................",  // 154
                                        "........................",  // 155
                                        "....7...................",  // 156
                                        "....7...................",  // 157
                                        "....7...................",  // 158
                                        "....7...............7...",  // 159
                                        "....7...............7...",  // 160
                                        "777777777777777777777777",  // 161
                                        "....7...............7...",  // 162
                                        "....7...............7...",  // 163
                                        "....7...................",  // 164
                                        "....7...................",  // 165
                                        "....7...................",  // 166
                                        "........................",  // 167
                                    }));
  // The middle line and the tick of day 31 end at x 584.
  EXPECT_EQ(rows(578, 158, 10, 7), (Rows{
                                       "..........",  // 158
                                       "......7...",  // 159
                                       "......7...",  // 160
                                       "7777777...",  // 161
                                       "......7...",  // 162
                                       "......7...",  // 163
                                       "..........",  // 164
                                   }));
  // The dotted levels (style 9999 hex) at y 51, 106, 216 and 271, from the axis to x 584.
  for (const int y : {51, 106, 216, 271}) {
    EXPECT_EQ(rows(100, y, 12, 1), Rows{"....7..77..7"}) << "y " << y;
    EXPECT_EQ(rows(578, y, 10, 1), Rows{".77..77..."}) << "y " << y;
  }
  EXPECT_EQ(rows(104, 46, 1, 1), Rows{"."});  // the axis runs from y 47 to 275
  EXPECT_EQ(rows(104, 276, 1, 1), Rows{"."});
}

TEST_F(DrawMonthTest, PutsTheCurvesDayPointsOnTheirLevels) {
  draw(view_of(serial_day(3, 1, 1988), 3, 1988));             // age 0 on the first
  EXPECT_EQ(console.get_pixel(200, 47), kPhysical.colour);    // day 7: a quarter of 23
  EXPECT_EQ(console.get_pixel(472, 161), kPhysical.colour);   // day 24: a whole period
  EXPECT_EQ(console.get_pixel(216, 47), kEmotions.colour);    // day 8: a quarter of 28
  EXPECT_EQ(console.get_pixel(440, 275), kEmotions.colour);   // day 22: three quarters
  EXPECT_EQ(console.get_pixel(104, 161), kIntellect.colour);  // day 1: all three, last on top
  EXPECT_EQ(console.get_pixel(232, 47), kIntellect.colour);   // day 9: near a quarter of 33
}

TEST_F(DrawMonthTest, BeforeTheBirthdayTheCurvesAreWholeAndMeetOnTheBirthday) {
  draw(view_of(serial_day(3, 10, 1988), 3, 1988));            // age -9 on the first
  EXPECT_EQ(console.get_pixel(248, 161), kIntellect.colour);  // day 10
  for (int x = kChartLeft; x <= kChartRight; ++x) {
    ASSERT_GT(curve_pixels(kIntellect.colour, x, x), 0) << "x " << x;
  }
}

TEST_F(DrawMonthTest, EndsTheCurvesOnTheMonthsLastDay) {
  const struct {
    std::int16_t month, year;
    int last_x;
  } months[] = {{3, 1988, 584}, {2, 1988, 552}, {2, 1989, 536}};
  for (const auto& month : months) {
    EXPECT_EQ(draw(view_of(serial_day(3, 1, 1960), month.month, month.year)).drawing,
              Drawing::Finished);
    for (const Cycle cycle : {kPhysical, kEmotions, kIntellect}) {
      EXPECT_GT(curve_pixels(cycle.colour, month.last_x, month.last_x), 0)
          << cycle.period << " in " << month.month << "/" << month.year;
      EXPECT_EQ(curve_pixels(cycle.colour, month.last_x + 1, 639), 0)
          << cycle.period << " in " << month.month << "/" << month.year;
    }
  }
}

TEST_F(DrawMonthTest, AKeyDuringTheFirstCurveEndsTheDrawingThere) {
  platform.key_after(20, "x");  // the 21st poll finds it: after column 104 + 20
  const DrawResult result = draw(view_of(serial_day(3, 1, 1988), 3, 1988));
  EXPECT_EQ(result.drawing, Drawing::CutShort);
  EXPECT_EQ(result.key, "x");
  EXPECT_GT(curve_pixels(kPhysical.colour, 124, 124), 0);
  EXPECT_EQ(curve_pixels(kPhysical.colour, 125, 639), 0);
  EXPECT_EQ(curve_pixels(kEmotions.colour, kChartLeft, 639), 0);
  EXPECT_EQ(curve_pixels(kIntellect.colour, kChartLeft, 639), 0);
}

TEST_F(DrawMonthTest, HandsOnTheTableOfTheMonthItDraws) {
  const MonthView view = view_of(serial_day(3, 1, 1988), 5, 1988);
  draw(view);
  EXPECT_EQ(platform.described().caption, "Biorythm for May 1988");
  EXPECT_EQ(platform.described().rows, month_table(view).rows);
}

TEST_F(DrawMonthTest, StartsFromABlackPageWhateverWasOnIt) {
  console.set_background(4);
  console.draw_line(0, 0, 639, 349, 12);
  draw(view_of(serial_day(3, 1, 1988), 3, 1988));
  EXPECT_EQ(console.get_pixel(0, 0), 0);
  EXPECT_EQ(console.get_pixel(639, 349), 0);
  EXPECT_EQ(console.graphics().palette()[0], 0);
}

}  // namespace
}  // namespace morav
