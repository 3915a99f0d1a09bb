#include <gtest/gtest.h>

#include "scenario.h"

namespace kavel {
namespace {

using testing_support::Answers;
using testing_support::kYellowOnBlack;
using testing_support::kYellowOnRed;
using testing_support::Scenario;

using BirthFacts = Scenario;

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
  EXPECT_EQ(attribute(24, 1), kYellowOnRed);
  EXPECT_EQ(attribute(13, 40), kYellowOnBlack);
  EXPECT_EQ(attribute(12, 26), kYellowOnBlack);
  EXPECT_EQ(attribute(13, 25), kYellowOnRed);
}

struct FactsCase {
  const char* what;
  Answers answers;
  int row;
  std::string expected;
};

Answers with(std::string birth_month, std::string birth_day, std::string birth_year,
             std::string days = "3") {
  Answers a;
  a.birth_month = std::move(birth_month);
  a.birth_day = std::move(birth_day);
  a.birth_year = std::move(birth_year);
  a.days = std::move(days);
  return a;
}

Answers chart_from(std::string month, std::string day, std::string year, std::string days) {
  Answers a;
  a.chart_month = std::move(month);
  a.chart_day = std::move(day);
  a.chart_year = std::move(year);
  a.days = std::move(days);
  return a;
}

class FactsLine : public Scenario, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(FactsLine, ReadsAsExpected) {
  pass_title().answer(GetParam().answers);
  run_until_script_ends();
  EXPECT_EQ(row(GetParam().row), GetParam().expected) << GetParam().what << "\n" << picture();
}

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

using OutputChoice = Scenario;

TEST_F(OutputChoice, IgnoresKeysOtherThanOneAndTwo) {
  pass_title().answer({}).key("3").key("0").key("x").enter().key(console::keys::kDown);
  run_until_script_ends();
  EXPECT_EQ(row(2), "                       Your Birthday is March 5  1960") << picture();
  EXPECT_EQ(row(18), "                         ║   Enter Selection Number:  ║");
}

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
  EXPECT_EQ(attribute(15, 30), kYellowOnBlack);
  EXPECT_EQ(platform.device_opens("LPT1"), 0);
}

TEST_F(OutputChoice, ScreenOpensTheScreenChannelWithABlackBorder) {
  pass_title().answer({}).to_screen();
  run_until_script_ends();
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(attribute(1, 1), kYellowOnBlack);
  EXPECT_EQ(platform.device_opens("LPT1"), 0);
}

}  // namespace
}  // namespace kavel
