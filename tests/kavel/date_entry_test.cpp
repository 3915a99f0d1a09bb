// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "scenario.h"

namespace kavel {
namespace {

using testing_support::Answers;
using testing_support::kYellowOnBlack;
using testing_support::kYellowOnRed;
using testing_support::Scenario;

// The 17 leading blanks put the text at column 18. The blank after the colon can be compared only
// when an answer follows it, since rows are read with trailing spaces cut; a prompt that is still
// waiting has to be trimmed first.
const std::string kMonthPrompt = "                 Enter Starting Month of Chart [ 1 - 12 ]: ";
const std::string kDayPrompt = "                 Enter Starting Day of Chart [ 1 - 31 ]: ";
const std::string kYearPrompt = "                 Enter full Year for Chart [ Ex: 1990 ]: ";

using DateEntry = Scenario;

TEST_F(DateEntry, AsksForTheChartStartOnRows10To14AtColumn18) {
  pass_title().line("1").line("10");
  run_until_script_ends();
  expect_rows(
      10, {kMonthPrompt + "1", "", kDayPrompt + "10", "", testing_support::trimmed(kYearPrompt)});
  EXPECT_EQ(attribute(14, 18), kYellowOnBlack);
}

// A month out of range clears the whole screen, so the rejected 13 disappears too, and the
// question returns on the same row 10.
TEST_F(DateEntry, RejectedMonthClearsTheScreen) {
  pass_title().line("13");
  run_until_script_ends();
  EXPECT_EQ(row(10), testing_support::trimmed(kMonthPrompt));
  expect_blank_rows(1, 9);
  expect_blank_rows(11, 24);
}

// Unlike a rejected month, a rejected day does not start the entry over. The 32 leaves two digits
// on the row, and the later 0 covers only the first of them, which gives 02.
TEST_F(DateEntry, RejectedDayIsAskedAgainBelowTheKeptMonth) {
  pass_title().line("2").line("32").line("0");
  run_until_script_ends();
  EXPECT_EQ(row(10), kMonthPrompt + "2");
  // The new answer is typed over the rejected one; its rest stays on the screen.
  EXPECT_EQ(row(12), kDayPrompt + "02") << picture();
  expect_blank_rows(13, 24);
}

// Text that is not a number leaves the screen as it is. The prompt is repeated under the message
// from column 1, without its 17 leading blanks.
TEST_F(DateEntry, UnreadableNumberIsAnsweredWithRedoFromStart) {
  pass_title().line("12abc");
  run_until_script_ends();
  EXPECT_EQ(row(10), kMonthPrompt + "12abc");
  EXPECT_EQ(row(11), "");
  EXPECT_EQ(row(12), "Redo from start");
  EXPECT_EQ(row(13), "Enter Starting Month of Chart [ 1 - 12 ]:") << picture();
}

// The birth prompts use the same rows 10, 12 and 14 as the chart prompts, so text left over from
// the chart start would show up in this comparison. The question about the days stands apart on
// row 20.
TEST_F(DateEntry, BirthScreenFollowsOnAClearedScreen) {
  const Answers a;
  pass_title().chart_start(a).line("3").line("5").line("1960");
  run_until_script_ends();
  expect_blank_rows(1, 9);
  expect_rows(10, {"                 Enter Your Month of Birth [ 1 - 12 ]: 3", "",
                   "                 Enter your Day of Birth [ 1 - 31 ]: 5", "",
                   "                 Enter your full Year of Birth [ Ex: 1990 ]: 1960", "", "", "",
                   "", "                     How many days do you want displayed:"});
}

struct RangeCase {
  std::string field;  // "month", "day", "year" or "days"
  std::string answer;
  bool accepted;
};

class RangeCheck : public Scenario, public ::testing::WithParamInterface<RangeCase> {};

// After the answer, the next prompt shows only when the answer was accepted.
TEST_P(RangeCheck, AcceptsOnlyValuesInTheRange) {
  const RangeCase& c = GetParam();
  Answers a;
  pass_title();
  // The prompts come in a fixed order, so each branch first gives the default answers to those
  // that precede the field under test.
  if (c.field == "month") {
    line(c.answer);
  } else if (c.field == "day") {
    line(a.chart_month).line(c.answer);
  } else if (c.field == "year") {
    line(a.chart_month).line(a.chart_day).line(c.answer);
  } else {
    // Any field name other than the three above ends up here, so a misspelt one would be tested as
    // days.
    chart_start(a).line(a.birth_month).line(a.birth_day).line(a.birth_year).line(c.answer);
  }
  run_until_script_ends();
  const std::string screen_text = picture();
  // Picks the text that follows the field under test; after the days that is the cycle menu. It
  // must appear for an accepted answer and be absent for a rejected one, so a single comparison
  // serves both outcomes.
  const char* next_prompt = c.field == "month"  ? "Enter Starting Day"
                            : c.field == "day"  ? "Enter full Year for Chart"
                            : c.field == "year" ? "Enter Your Month of Birth"
                                                : "Enter selection";
  EXPECT_EQ(screen_text.find(next_prompt) != std::string::npos, c.accepted) << screen_text;
}

// Zero is rejected for month, day and days, while fractions above it pass. The upper limits 12 and
// 31 belong to the range, but 12.5 and 31.5 do not. An empty month is rejected as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, RangeCheck,
    ::testing::Values(RangeCase{"month", "12", true}, RangeCase{"month", ".5", true},
                      RangeCase{"month", "12.5", false}, RangeCase{"month", "0", false},
                      RangeCase{"month", "-3", false}, RangeCase{"month", "", false},
                      RangeCase{"day", "31", true}, RangeCase{"day", ".1", true},
                      RangeCase{"day", "31.5", false}, RangeCase{"day", "0", false},
                      RangeCase{"year", "90", true}, RangeCase{"year", "-1990", false},
                      RangeCase{"days", ".5", true}, RangeCase{"days", "100000", true},
                      RangeCase{"days", "0", false}));

using CycleMenu = Scenario;

// The panel stands behind 25 blanks, so column 26 is its red edge and column 25 is still black.
TEST_F(CycleMenu, IsARedPanelOnABlackScreen) {
  Answers a;
  pass_title().chart_start(a).birth_and_days(a);
  run_until_script_ends();
  expect_rows(9, {
                     "                         ╔════════════════════════════╗",
                     "                         ║                            ║",
                     "                         ║                            ║",
                     "                         ║   P... Plot Physical       ║",
                     "                         ║   I... Plot Intellectual   ║",
                     "                         ║   S... PLot Sensitivity    ║",
                     "                         ║   A... Plot all Cycles     ║",
                     "                         ║                            ║",
                     "                         ║                            ║",
                     "                         ║     Enter selection:       ║",
                     "                         ╚════════════════════════════╝",
                 });
  expect_blank_rows(1, 8);
  expect_blank_rows(20, 24);
  EXPECT_EQ(attribute(10, 40), kYellowOnRed);
  EXPECT_EQ(attribute(9, 26), kYellowOnRed);
  EXPECT_EQ(attribute(10, 25), kYellowOnBlack);
  EXPECT_EQ(attribute(1, 1), kYellowOnBlack);
}

// The eight letters are P, I, S and A in either case. PA is refused as a whole, although each of
// its letters is valid alone. The frame rows are compared too, because three rejected entries must
// not shift or damage the panel.
TEST_F(CycleMenu, RejectsAnythingButOneOfTheEightLetters) {
  Answers a;
  pass_title().chart_start(a).birth_and_days(a).line("x").line("1").line("PA");
  run_until_script_ends();
  EXPECT_EQ(row(18), "                         ║     Enter selection: PA    ║") << picture();
  EXPECT_EQ(row(12), "                         ║   P... Plot Physical       ║");
  EXPECT_EQ(row(19), "                         ╚════════════════════════════╝");
}

TEST_F(CycleMenu, AcceptedLetterLeadsToTheBirthFacts) {
  Answers a;
  pass_title().chart_start(a).birth_and_days(a).line("x").line("s");
  run_until_script_ends();
  EXPECT_EQ(row(2), "                       Your Birthday is March 5  1960") << picture();
}

}  // namespace
}  // namespace kavel
