// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace kavel {
namespace {

using testing_support::Answers;
using testing_support::kYellowOnBlack;
using testing_support::kYellowOnRed;
using testing_support::Scenario;

using BirthFacts = Scenario;

// No output choice is typed, so the picture checked is the one with the choice box still open. The
// range counts its first day: 60 days from January 10 use 22 in January, 28 in February and 10 in
// March, ending on March 10.
TEST_F(BirthFacts, ShowsTheBirthdayDaysLivedAndChartRangeAboveTheChoiceBox) {
  Answers a;
  a.days = "60";
  pass_title().answer(a);
  run_until_script_ends();
  expect_rows(1, {
                     "",
                     "                       Your Birthday is March 5  1960",
                     "",
                     "           You were born on a Saturday, 10903 days ( 29.87 years) ago.",
                     "",
                     "",
                     "                          Your Biorhythm Cycles from:",
                     "",
                     "                      January 10  1990 TO March 10  1990",
                     "",
                     "",
                     "                         ╔════════════════════════════╗",
                     "                         ║                            ║",
                     "                         ║                            ║",
                     "                         ║  1- Send chart to Screen   ║",
                     "                         ║  2- Send chart to Printer  ║",
                     "                         ║                            ║",
                     "                         ║   Enter Selection Number:  ║",
                     "                         ║                            ║",
                     "                         ╚════════════════════════════╝",
                 });
  EXPECT_EQ(screen().at(2, 24).character, 'Y');
  EXPECT_EQ(attribute(2, 24), kYellowOnRed);
  // Taken below the box, to show that the red background goes on down the screen past the last
  // text.
  EXPECT_EQ(attribute(24, 1), kYellowOnRed);
  EXPECT_EQ(attribute(13, 40), kYellowOnBlack);
  EXPECT_EQ(attribute(12, 26), kYellowOnBlack);
  // The frame's corner is at column 26, so this cell just left of it must still be red: the box's
  // black must not spread beyond its frame.
  EXPECT_EQ(attribute(13, 25), kYellowOnRed);
}

struct FactsCase {
  // Free text that only labels a failure; it is not part of the test's name.
  const char* what;
  Answers answers;
  // Counted from 1: row 4 is the line with the days lived, row 9 the one with the chart's range.
  int row;
  std::string expected;
};

// Changes the birth date and the length of the chart but leaves its start at the default of
// Answers, which the expected lines take to be January 10, 1990.
Answers with(std::string birth_month, std::string birth_day, std::string birth_year,
             std::string days = "3") {
  Answers a;
  a.birth_month = std::move(birth_month);
  a.birth_day = std::move(birth_day);
  a.birth_year = std::move(birth_year);
  a.days = std::move(days);
  return a;
}

// The counterpart of with(): it sets the chart's start and length and leaves the birth date at its
// default.
Answers chart_from(std::string month, std::string day, std::string year, std::string days) {
  Answers a;
  a.chart_month = std::move(month);
  a.chart_day = std::move(day);
  a.chart_year = std::move(year);
  a.days = std::move(days);
  return a;
}

// Scenario is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FactsLine : public Scenario, public ::testing::WithParamInterface<FactsCase> {};

// Compares a single row, and adds the whole picture to the message because a shifted line cannot
// be understood from one row.
TEST_P(FactsLine, ReadsAsExpected) {
  pass_title().answer(GetParam().answers);
  run_until_script_ends();
  EXPECT_EQ(row(GetParam().row), GetParam().expected) << GetParam().what << "\n" << picture();
}

// Years are days divided by 365 and cut, not rounded, to two places: 364 days give .997, shown as
// .99, and 54 give .147, shown as .14. A birth after the chart's start counts without a sign: 21
// days left in January, 28 in February and 5 in March make 54. A one-day chart ends on the day it
// starts. February 31 runs over the month's 28 days by 3 and ends as March 3, while the start is
// shown as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactsLine,
    ::testing::Values(FactsCase{"same dates", with("1", "10", "1990"), 4,
                                "           You were born on a Wednesday, 0 days ( 0 years) ago."},
                      FactsCase{"birth after the chart start", with("3", "5", "1990"), 4,
                                "           You were born on a Monday, 54 days ( .14 years) ago."},
                      FactsCase{
                          "364 days", with("1", "11", "1989"), 4,
                          "           You were born on a Wednesday, 364 days ( .99 years) ago."},
                      FactsCase{"365 days", with("1", "10", "1989"), 4,
                                "           You were born on a Tuesday, 365 days ( 1 years) ago."},
                      FactsCase{"one-day chart", with("3", "5", "1960", "1"), 9,
                                "                      January 10  1990 TO January 10  1990"},
                      FactsCase{"start beyond its month", chart_from("2", "31", "1990", "1"), 9,
                                "                      February 31  1990 TO March 3  1990"}));

// Typed answers at the ends of what the entry takes, in the order asked: chart month, day,
// year, birth month, day, year (each again after a rejection), days, cycles.
struct TypedCase {
  const char* what;
  std::vector<std::string> lines;
  // Eight rows, blank ones included, so that a line that wraps or moves is noticed too.
  std::vector<std::string> rows_2_to_9;
};

// Built like FactsLine, but with a list of typed lines in place of Answers, whose fixed fields
// have no room for an entry that is asked again.
class TypedExtremes : public Scenario, public ::testing::WithParamInterface<TypedCase> {};

// The lines are typed one by one, so a rejected year is simply followed by its replacement. The
// second argument of rows() is a count: 8 rows from row 2 reach row 9.
TEST_P(TypedExtremes, GiveTheBirthFactsAndRangeLine) {
  pass_title();
  for (const std::string& typed : GetParam().lines) line(typed);
  run_until_script_ends();
  EXPECT_EQ(rows(2, 8), GetParam().rows_2_to_9) << GetParam().what << "\n" << picture();
}

// A year of 9E+35 times about 365.25 days is 3.287E+38, just below the float limit of about
// 3.403E+38, while 1E+38 years go past it. The longer line then wraps, and its tail takes the
// blank row 5 while the heading stays on row 7. For 1E+38 days the year is 1E+38 / 365.25, or
// 2.737851E+35. The 2393 days walked are six years of 366 days, 2196 in all, and 197 more; day 197
// of such a year is July 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedExtremes,
    ::testing::Values(
        // The day count overflows the float range: infinite days and years, and the
        // weekday of an infinite count (a NaN) names the lookups' last day.
        TypedCase{"birth year 1E+38",
                  {"1", "10", "1990", "3", "5", "1E+38", "3", "A"},
                  {"                       Your Birthday is March 5  1E+38", "",
                   "           You were born on a Tuesday, Inf days ( Inf years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1990 TO January 12  1990"}},
        TypedCase{"chart year 1E+38",
                  {"1", "10", "1E+38", "3", "5", "1960", "3", "A"},
                  {"                       Your Birthday is March 5  1960", "",
                   "           You were born on a Saturday, Inf days ( Inf years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1E+38 TO January 12  1E+38"}},
        // Two infinite day numbers: their difference is the only NaN typing can make.
        TypedCase{"both years 1E+38",
                  {"1", "10", "1E+38", "3", "5", "1E+38", "3", "A"},
                  {"                       Your Birthday is March 5  1E+38", "",
                   "           You were born on a Tuesday, NaN days ( NaN years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1E+38 TO January 12  1E+38"}},
        // Just inside the float range the count stays what float arithmetic makes of it.
        TypedCase{"birth year 9E+35",
                  {"1", "10", "1990", "3", "5", "9E+35", "3", "A"},
                  {"                       Your Birthday is March 5  9E+35", "",
                   "           You were born on a Wednesday, 3.287182E+38 days ( 9.005979E+35",
                   "years) ago.", "", "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1990 TO January 12  1990"}},
        // Negative years are asked again; the facts are those of the year then typed.
        TypedCase{"birth year -1E+38",
                  {"1", "10", "1990", "3", "5", "-1E+38", "1960", "3", "A"},
                  {"                       Your Birthday is March 5  1960", "",
                   "           You were born on a Saturday, 10903 days ( 29.87 years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1990 TO January 12  1990"}},
        TypedCase{"chart year -1E+38",
                  {"1", "10", "-1E+38", "1990", "3", "5", "1960", "3", "A"},
                  {"                       Your Birthday is March 5  1960", "",
                   "           You were born on a Saturday, 10903 days ( 29.87 years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1990 TO January 12  1990"}},
        // 1E+38 days: whole 48-month blocks of 1461 days are skipped, 2393 days are walked
        // from January, and the year no longer changes by one: every February has 29 days.
        TypedCase{"1E+38 days",
                  {"1", "10", "1990", "3", "5", "1960", "1E+38", "A"},
                  {"                       Your Birthday is March 5  1960", "",
                   "           You were born on a Saturday, 10903 days ( 29.87 years) ago.", "", "",
                   "                          Your Biorhythm Cycles from:", "",
                   "                      January 10  1990 TO July 15  2.737851E+35"}}));

using OutputChoice = Scenario;

// Tries digits next to the valid ones, a letter, Enter with nothing chosen and a cursor key. The
// birthday line and the prompt must both still stand, which shows that the program neither moved
// on nor redrew something else.
TEST_F(OutputChoice, IgnoresKeysOtherThanOneAndTwo) {
  pass_title().answer({}).key("3").key("0").key("x").enter().key(console::keys::kDown);
  run_until_script_ends();
  EXPECT_EQ(row(2), "                       Your Birthday is March 5  1960") << picture();
  EXPECT_EQ(row(18), "                         ║   Enter Selection Number:  ║");
}

// The space and the y come after the choice of printer and must leave the request standing; no
// Enter is typed, so the run ends while it is still on the screen.
TEST_F(OutputChoice, PrinterAsksForTheReadyPrinterAndOnlyEnterContinues) {
  pass_title().answer({}).key("2").key(" ").key("y");
  run_until_script_ends();
  expect_rows(14, {
                      "                     ╔═══════════════════════════════════╗",
                      "                     ║                                   ║",
                      "                     ║  Turn on printer and press ENTER  ║",
                      "                     ║                                   ║",
                      "                     ╚═══════════════════════════════════╝",
                  });
  // A cell inside the box, whose frame runs from column 22 on rows 14 to 18.
  EXPECT_EQ(attribute(15, 30), kYellowOnBlack);
  // The printer may be opened only after Enter confirms that it is on, so at this point the count
  // must still be zero.
  EXPECT_EQ(platform.device_opens("LPT1"), 0);
}

// The counterpart of the printer case: choosing the screen goes on with no further question, the
// border turns black (0), the top left cell is no longer on red, and LPT1 stays unopened.
TEST_F(OutputChoice, ScreenOpensTheScreenChannelWithABlackBorder) {
  pass_title().answer({}).to_screen();
  run_until_script_ends();
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(attribute(1, 1), kYellowOnBlack);
  EXPECT_EQ(platform.device_opens("LPT1"), 0);
}

}  // namespace
}  // namespace kavel
