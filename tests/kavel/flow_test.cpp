// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "kavel/title.h"
#include "scenario.h"

namespace kavel {
namespace {

using testing_support::Answers;
using testing_support::kBrightWhiteOnBlack;
using testing_support::kYellowOnBlack;
using testing_support::kYellowOnRed;
using testing_support::Scenario;

using TitleScreen = Scenario;

TEST_F(TitleScreen, ShowsTheBoxAndTheFiveBannerLinesInYellowOnRed) {
  run_until_script_ends();
  expect_rows(5, {
                     "           ╔══════════════════════════════════════════════════════╗",
                     "           ║                                                      ║",
                     "           ║                                                      ║",
                     "           ║                                                      ║",
                     "           ║                                                      ║",
                     "           ║                                                      ║",
                     "           ║                      BIORHYTHM                       ║",
                     "           ║                                                      ║",
                     "           ║                     Version 2.2                      ║",
                     "           ║                                                      ║",
                     "           ║                                                      ║",
                     "           ║         Biorhythm charts for any birth date          ║",
                     "           ║                                                      ║",
                     "           ║        Physical, emotional and mental cycles         ║",
                     "           ╚══════════════════════════════════════════════════════╝",
                     "",
                     "",
                     "                          Press SpaceBar to continue",
                 });
  // Some points lie outside the box, since the whole screen is red at this stage. Naming std::pair
  // in the first element fixes the type of the list, which could not be deduced from the bare
  // braces after it.
  for (const auto& [r, c] : {std::pair{1, 1}, {5, 12}, {11, 40}, {12, 67}, {22, 24}, {24, 80}}) {
    EXPECT_EQ(attribute(r, c), kYellowOnRed) << "row " << r << " column " << c;
  }
  EXPECT_EQ(screen().border, 4);
}

// The time comes from the scripted platform's virtual clock. 69 steps of at least 10 ms make 690
// ms, and testing a lower bound leaves room for other pauses.
TEST_F(TitleScreen, RevealsEachLineOverTime) {
  run_until_script_ends();
  // 6 + 8 + 19 + 20 + 16 steps, each with its pause.
  EXPECT_GE(platform.virtual_time(), std::chrono::milliseconds(69 * 10));
}

// The three keys are queued ahead of the space bar. Had one of them led on, the keys after it
// would have gone to the month prompt, which has to be empty here.
TEST_F(TitleScreen, OnlyTheSpaceBarLeadsOnOtherKeysAreDropped) {
  key("x").key(console::keys::kEnter).key(console::keys::kDown).pass_title();
  run_until_script_ends();
  EXPECT_EQ(row(10), "                 Enter Starting Month of Chart [ 1 - 12 ]:") << picture();
  EXPECT_EQ(attribute(10, 18), kYellowOnBlack);
  EXPECT_EQ(screen().border, 4);
}

// Seven characters give two halves of 7 / 2 = 3, ABC and EFG. The D belongs to neither, and the
// halves meet without a gap.
TEST(BannerLine, NeverShowsTheMiddleCharacterOfAnOddText) {
  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "kavel"};
  banner_line(console, "ABCDEFG", 3);
  EXPECT_EQ(testing_support::trimmed(console::screen_row(console.screen(), 3)),
            "                                    ABCEFG");
}

using AnotherAnalysis = Scenario;

// The empty braces stand for the default answers. Their chart fits on one page, so a single Enter
// leads to the question.
TEST_F(AnotherAnalysis, AsksInARedBoxOnABlackScreen) {
  pass_title().answer({}).to_screen().enter();
  run_until_script_ends();
  expect_rows(11, {
                      "                           ╔═══════════════════════╗",
                      "                           ║ Another Analysis Y/N: ║",
                      "                           ╚═══════════════════════╝",
                  });
  expect_blank_rows(1, 10);
  expect_blank_rows(14, 24);
  EXPECT_EQ(attribute(12, 30), kYellowOnRed);
  EXPECT_EQ(attribute(1, 1), kYellowOnBlack);
}

// The program goes back to the month prompt and not to the title, so a script continues with new
// answers and needs no second pass_title.
TEST_F(AnotherAnalysis, YesStartsAFreshAnalysisWithoutTheTitle) {
  pass_title().answer({}).to_screen().enter().key("y");
  run_until_script_ends();
  EXPECT_EQ(row(10), "                 Enter Starting Month of Chart [ 1 - 12 ]:") << picture();
  expect_blank_rows(1, 9);
  expect_blank_rows(11, 24);
  EXPECT_EQ(attribute(1, 1), kYellowOnBlack);
  EXPECT_EQ(screen().border, 4);
}

// The birth date is the part that differs from the first analysis, so a value carried over from it
// would show on row 2. The capital Y must work like the small one.
TEST_F(AnotherAnalysis, ASecondAnalysisShowsItsOwnValues) {
  Answers second;
  second.birth_month = "7";
  second.birth_day = "4";
  second.birth_year = "1976";
  pass_title().answer({}).to_screen().enter().key("Y").answer(second);
  run_until_script_ends();
  EXPECT_EQ(row(2), "                       Your Birthday is July 4  1976") << picture();
}

class AnyOtherAnswer : public Scenario, public ::testing::WithParamInterface<std::string> {};

TEST_P(AnyOtherAnswer, EndsWithABrightWhiteClearedScreenAndStatusZero) {
  pass_title().answer({}).to_screen().enter().key(GetParam());
  // The program has to end by itself here, so run_to_end takes the place of run_until_script_ends.
  // The check of keys_left below then shows that the answer key was really read.
  EXPECT_EQ(run_to_end(), 0);
  expect_blank_rows(1, 24);
  // Two opposite corners stand for the whole screen, which must have lost its yellow. The border
  // changes as well, from 4 during the analysis to 0.
  EXPECT_EQ(attribute(1, 1), kBrightWhiteOnBlack);
  EXPECT_EQ(attribute(24, 80), kBrightWhiteOnBlack);
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(platform.keys_left(), 0u);
}

// Enter is not taken as a yes, and an unknown key does not repeat the question: both end the
// program just as n does.
INSTANTIATE_TEST_SUITE_P(Keys, AnyOtherAnswer,
                         ::testing::Values("n", "N", console::keys::kEnter, console::keys::kEscape,
                                           console::keys::kF1, "1"));

}  // namespace
}  // namespace kavel
