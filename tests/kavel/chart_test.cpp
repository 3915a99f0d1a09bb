// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace kavel {
namespace {

using testing_support::Answers;
using testing_support::kEnterBoxRows;
using testing_support::kLegendRows;
using testing_support::kYellowOnBlack;
using testing_support::kYellowOnRed;
using testing_support::Scenario;
using testing_support::trimmed;

// All three cycles from 10 January 1990 for a birth on 5 March 1960 (D starts at 10903).
const std::vector<std::string> kJanuary1990 = {
    "Wed  Jan 10  1990                      X       P      S          ",
    "Thu  Jan 11  1990                      X          SIP            ",
    "Fri  Jan 12  1990                      X       SI       P        ",
    "Sat  Jan 13  1990                      X   SI             P      ",
    "Sun  Jan 14  1990                     SX I                  P    ",
    "Mon  Jan 15  1990                  S I X                    P    ",
    "Tue  Jan 16  1990              S  I    X                   P     ",
    "Wed  Jan 17  1990           S  I       X                 P       ",
    "Thu  Jan 18  1990         S  I         X              P          ",
    "Fri  Jan 19  1990        S I           X          P              ",
    "Sat  Jan 20  1990        S             X     P                   ",
    "Sun  Jan 21  1990        S             XP                        ",
    "Mon  Jan 22  1990        IS        P   X                         ",
    "Tue  Jan 23  1990        I  S  P       X                         ",
    "Wed  Jan 24  1990         I P  S       X                         ",
    "Thu  Jan 25  1990         P I      S   X                         ",
    "Fri  Jan 26  1990        P    I       SX                         ",
    "Sat  Jan 27  1990        P       I     X   S                     ",
    "Sun  Jan 28  1990          P        I  X       S                 ",
    "Mon  Jan 29  1990            P         I          S              ",
    "Tue  Jan 30  1990                P     X   I          S          ",
    "Wed  Jan 31  1990                     PX      I          S       ",
};

// Copies count rows of kJanuary1990 from the zero-based index first, trimmed the way screen rows
// are read. Nothing checks the index, so first + count must stay within the 22 rows; (10, 11)
// gives 20 to 30 January.
std::vector<std::string> trimmed_lines(std::size_t first, std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = first; i < first + count; ++i) lines.push_back(trimmed(kJanuary1990[i]));
  return lines;
}

// Sets only the number of days. The defaults of the other answers must stay at a start on 10
// January 1990, a birth on 5 March 1960 and all cycles, or kJanuary1990 no longer matches.
Answers january_1990(std::string days) {
  Answers a;
  a.days = std::move(days);
  return a;
}

// The chart's lines as the printer gets them, after the legend and before the form feed.
std::vector<std::string> printed_day_lines(const std::string& paper) {
  const std::string line_end = "\r\n";
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = paper.find(line_end, start)) != std::string::npos;
       start = end + line_end.size())
    lines.push_back(paper.substr(start, end - start));
  const auto legend = static_cast<std::ptrdiff_t>(kLegendRows.size());
  // With fewer lines the two iterators below would cross, which is undefined behaviour. The empty
  // result makes the caller's comparison fail instead.
  if (lines.size() < kLegendRows.size() + 1) return {};
  return {lines.begin() + legend, lines.end() - 1};
}

using ChartLines = Scenario;

// The screen rows are read with their trailing spaces cut; paper keeps them.
TEST_F(ChartLines, AreSixtyFiveCharactersLong) {
  // The "n" is typed ahead for the question about another analysis, so that the program can finish
  // and run_to_end can return.
  pass_title().answer(january_1990("22")).to_printer().key("n");
  ASSERT_EQ(run_to_end(), 0) << picture();
  const std::vector<std::string> lines = printed_day_lines(platform.device_text("LPT1"));
  EXPECT_EQ(lines, kJanuary1990);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 65u) << "'" << line << "'";
}

struct PageCase {
  int enters;             // Enter keys pressed before looking
  std::size_t first_day;  // index of the first day line on the page
  std::size_t day_lines;
};

// Scenario is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in testing::Test a second time.
class ScreenPage : public Scenario, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ScreenPage, HoldsTheLegendItsDayLinesAndTheEnterBox) {
  const PageCase& c = GetParam();
  pass_title().answer(january_1990("22")).to_screen();
  for (int i = 0; i < c.enters; ++i) enter();
  run_until_script_ends();
  expect_rows(1, kLegendRows);
  expect_rows(10, trimmed_lines(c.first_day, c.day_lines));
  // On the middle page 11 day lines fill rows 10 to 20. The range is then 21 to 20, with no row
  // left that has to be blank.
  expect_blank_rows(10 + static_cast<int>(c.day_lines), 20);
  expect_rows(21, kEnterBoxRows);
  EXPECT_EQ(attribute(22, 28), kYellowOnRed);
  EXPECT_EQ(attribute(22, 55), kYellowOnBlack);
  EXPECT_EQ(attribute(10, 1), kYellowOnBlack);
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenPage,
                         ::testing::Values(PageCase{0, 0, 10}, PageCase{1, 10, 11},
                                           PageCase{2, 21, 1}));

using ScreenChart = Scenario;

// 21 days fill two pages exactly, 10 + 11. The second Enter must therefore reach the question,
// with no empty third page in between.
TEST_F(ScreenChart, EndWaitLeadsToTheAnotherAnalysisQuestion) {
  pass_title().answer(january_1990("21")).to_screen().enter().enter();
  run_until_script_ends();
  EXPECT_EQ(row(12), "                           ║ Another Analysis Y/N: ║") << picture();
}

// The eleventh day needs a second page. Had one of the three keys ended the wait, that page would
// show its one day line on row 10, and 19 January would be gone from row 19.
TEST_F(ScreenChart, OnlyEnterEndsAPageWait) {
  pass_title().answer(january_1990("11")).to_screen().key(" ").key("y").key(console::keys::kEscape);
  run_until_script_ends();
  EXPECT_EQ(row(19), trimmed(kJanuary1990[9])) << picture();
}

// A count of .5 passes the entry check, but it holds no whole day, so the page has no day line and
// still waits for Enter.
TEST_F(ScreenChart, ACountBelowOneGivesOnlyTheLegend) {
  pass_title().answer(january_1990(".5")).to_screen();
  run_until_script_ends();
  expect_rows(1, kLegendRows);
  expect_blank_rows(10, 20);
  expect_rows(21, kEnterBoxRows);
}

// The start lies 354 days after 10 January, at D = 10903 + 354 = 11257 = 402 x 28 + 1. S therefore
// takes the columns for 1, 2 and 3 in its period: 48, 51 and 55. The walk also crosses the end of
// the year.
TEST_F(ScreenChart, SingleCyclePlotsOnlyItsLetterAndTheCentreLine) {
  Answers a = january_1990("3");
  a.chart_month = "12";
  a.chart_day = "30";
  a.cycles = "s";
  pass_title().answer(a).to_screen();
  run_until_script_ends();
  expect_rows(10, {
                      "Sun  Dec 30  1990                      X       S",
                      "Mon  Dec 31  1990                      X          S",
                      "Tue  Jan 1  1991                       X              S",
                  });
}

// Four days take six rows here, because the greeting and an empty row come between 29 February and
// 1 March. The age is the difference of the years, 1992 - 1960 = 32.
TEST_F(ScreenChart, BirthdayGreetingStandsBeforeTheDayLine) {
  Answers a;
  a.chart_month = "2";
  a.chart_day = "27";
  a.chart_year = "1992";
  a.birth_month = "3";
  a.birth_day = "1";
  a.days = "4";
  a.cycles = "P";
  pass_title().answer(a).to_screen();
  run_until_script_ends();
  expect_rows(10, {
                      "Thu  Feb 27  1992                      X       P",
                      "Fri  Feb 28  1992                      X            P",
                      "Sat  Feb 29  1992                      X                P",
                      "                            --- HAPPY  32  BIRTHDAY ---",
                      "",
                      "Sun  Mar 1  1992                       X                  P",
                  });
}

// 1900 is divisible by 4, so the walk gives it a 29 February that the Gregorian calendar does not
// have. The comparisons start at character 5 and leave the weekday out.
TEST_F(ScreenChart, WalkGivesFebruary29ToEveryFourthYear) {
  Answers a;
  a.chart_month = "2";
  a.chart_day = "28";
  a.chart_year = "1900";
  a.days = "3";
  pass_title().answer(a).to_screen();
  run_until_script_ends();
  EXPECT_EQ(row(10).substr(5, 13), "Feb 28  1900 ");
  EXPECT_EQ(row(11).substr(5, 13), "Feb 29  1900 ");
  EXPECT_EQ(row(12).substr(5, 12), "Mar 1  1900 ") << picture();
}

// The day prompt accepts 31 even for April. The start then moves on to 1 May, and the count of 2
// still gives two lines.
TEST_F(ScreenChart, StartBeyondItsMonthIsShownAsTheFirstOfTheNext) {
  Answers a;
  a.chart_month = "4";
  a.chart_day = "31";
  a.days = "2";
  pass_title().answer(a).to_screen();
  run_until_script_ends();
  EXPECT_EQ(row(10).substr(0, 17), "Tue  May 1  1990 ") << picture();
  EXPECT_EQ(row(11).substr(0, 17), "Wed  May 2  1990 ");
}

TEST_F(ScreenChart, ChartBeforeTheBirthDateShowsTheTrueWeekdays) {
  Answers a;
  a.birth_year = "1990";  // 5 March 1990, 54 days after the chart's first day
  a.days = "2";
  pass_title().answer(a).to_screen();
  run_until_script_ends();
  expect_rows(10, {
                      "Wed  Jan 10  1990            I     S   X                 P",
                      "Thu  Jan 11  1990          I          SX              P",
                  });
}

}  // namespace
}  // namespace kavel
