// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace kavel {
namespace {

using console::PlannedFault;
using testing_support::Answers;
using testing_support::kLegendRows;
using testing_support::kYellowOnRed;
using testing_support::Scenario;

// Runs the whole program on a scripted platform and compares the exact bytes that reach LPT1. A
// test queues the title key, the answers and the printer choice, plans faults by the index of the
// write they hit, counted from 0, and only then runs. The fault tests compare against a print of
// the same answers without faults, so a lost or repeated block shows as a difference. Two tests
// stop at the prompt instead and look at the screen.
const std::string kCrLf = "\r\n";
const std::string kPrompt = "DEVICE NOT READY. FIX AND PRESS ENTER.";

// Ends every line, the last one too, with CR LF, so that pieces can be joined with + and still
// match the device byte for byte.
std::string paper(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

// Built during static initialisation, when paper() already reads kCrLf; kCrLf must therefore stay
// defined above this line.
const std::string kLegendOnPaper = paper(kLegendRows);
// Three bytes: form feed, CR, LF. The search for the form feed below counts on that length.
const std::string kEnding = "\f" + kCrLf;

// The chart year stays at the default 1990, so a count of 3 runs over the year's end: Dec 30, Dec
// 31, Jan 1 1991.
Answers new_year_1991(std::string days) {
  Answers a;
  a.chart_month = "12";
  a.chart_day = "30";
  a.days = std::move(days);
  a.cycles = "S";
  return a;
}

// The printed chart of one analysis with the given faults, each answered with Enter.
std::string printed(const Answers& answers, const std::vector<PlannedFault>& faults) {
  // A run of its own, apart from the fixture's platform, so a test can call this beside its own
  // script and the two outputs do not mix.
  testing_support::ScriptedRun run;
  for (const PlannedFault& fault : faults) run.platform.plan_fault("LPT1", fault);
  run.pass_title().answer(answers).to_printer();
  for (std::size_t i = 0; i < faults.size(); ++i) run.enter();
  run.key("n");
  EXPECT_EQ(run.run_to_end(), 0) << run.picture();
  // Without this check a fault planned at an index that no write reaches would go unnoticed.
  EXPECT_EQ(run.platform.keys_left(), 0u) << "every fault should have taken one Enter";
  return run.platform.device_text("LPT1");
}

using PrinterChart = Scenario;

TEST_F(PrinterChart, SendsTheLegendTheDayLinesAndAFormFeed) {
  pass_title().answer(new_year_1991("3")).to_printer().key("n");
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(platform.device_text("LPT1"),
            kLegendOnPaper +
                paper({
                    "Sun  Dec 30  1990                      X       S                 ",
                    "Mon  Dec 31  1990                      X          S              ",
                    "Tue  Jan 1  1991                       X              S          ",
                }) +
                kEnding);
  EXPECT_TRUE(platform.device_closed("LPT1"));
  EXPECT_EQ(platform.device_opens("LPT1"), 1);
}

TEST_F(PrinterChart, ACountBelowOneSendsOnlyTheLegendAndTheEnding) {
  // The count is not rounded up to one: .5 gives no day line, yet the legend and the form feed
  // still go out.
  pass_title().answer(new_year_1991(".5")).to_printer().key("n");
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(platform.device_text("LPT1"), kLegendOnPaper + kEnding);
}

TEST_F(PrinterChart, LongLinesAreNeverBrokenAndLegendIsNotRepeated) {
  const std::string text = printed(new_year_1991("40"), {});
  EXPECT_EQ(text.find("SYMBOLS"), text.rfind("SYMBOLS"));
  // The form feed opens the three bytes of kEnding. Finding the first one there also shows that no
  // page break comes earlier in the 40 days.
  EXPECT_EQ(text.find('\f'), text.size() - 3);
  std::size_t lines = 0;
  // Walks the day lines only, from the end of the legend to the start of kEnding. Each step takes
  // 65 characters and the two of the line end, so 40 days are 2680 bytes.
  for (std::size_t start = kLegendOnPaper.size(); start + kEnding.size() < text.size();) {
    const std::size_t end = text.find(kCrLf, start);
    EXPECT_EQ(end - start, 65u) << text.substr(start, end - start);
    start = end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 40u);
}

TEST_F(PrinterChart, ShowsThePrintingNoticeAndPromptsAtRow14WhenThePrinterFails) {
  platform.plan_fault("LPT1", {0, 27});
  pass_title().answer(new_year_1991("3")).to_printer();
  // No Enter is scripted for the fault, so the run stops while the prompt still waits and the
  // screen can be read.
  run_until_script_ends();
  expect_rows(11, {
                      "                           ╔═══════════════════════╗",
                      "                           ║ Printing. Please Wait ║",
                      "                           ╚═══════════════════════╝",
                      kPrompt,
                  });
  expect_blank_rows(1, 10);
  expect_blank_rows(15, 24);
  EXPECT_EQ(attribute(14, 1), kYellowOnRed);
  // The prompt is 38 characters long, so columns 1 and 38 are its first and last.
  EXPECT_EQ(attribute(14, 38), kYellowOnRed);
}

TEST_F(PrinterChart, EachFurtherFailurePromptsOneRowLower) {
  for (const int index : {1, 2, 3}) platform.plan_fault("LPT1", {index, 24});
  // Only two of the three prompts are answered. Text typed before Enter is accepted and stays on
  // the row, and the third prompt is where the script runs out.
  pass_title().answer(new_year_1991("30")).to_printer().enter().line("fixed");
  run_until_script_ends();
  expect_rows(14, {kPrompt, kPrompt + "fixed", kPrompt});
}

struct FaultCase {
  const char* what;
  std::vector<PlannedFault> faults;
};

// Not derived from Scenario: printed() makes a new run for each of the two texts compared.
class PrinterFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PrinterFault, LosesNoByteAndRepeatsNone) {
  const Answers answers = new_year_1991("30");
  EXPECT_EQ(printed(answers, GetParam().faults), printed(answers, {})) << GetParam().what;
}

// Thirty days make 2383 bytes: 370 of legend, 30 times 67 and 3 of ending. Changing the day count
// can move the last write away from index 4 and so change what the closing case tests.
INSTANTIATE_TEST_SUITE_P(Faults, PrinterFault,
                         ::testing::Values(FaultCase{"out of paper in mid chart", {{1, 27}}},
                                           FaultCase{"three in a row", {{1, 27}, {2, 24}, {3, 25}}},
                                           FaultCase{"at the first block", {{0, 25}}},
                                           FaultCase{"when the channel closes", {{4, 27}}}));

TEST_F(PrinterChart, FaultInASecondAnalysisIsHandledTheSameWay) {
  // A three-day chart takes two block writes: the third write is the second chart's first.
  platform.plan_fault("LPT1", {2, 27});
  pass_title().answer(new_year_1991("3")).to_printer().key("Y");
  // The title is not passed again for the second analysis. The Enter answers the fault, and it has
  // to stand before the "n" that ends the program.
  answer(new_year_1991("3")).to_printer().enter().key("n");
  EXPECT_EQ(run_to_end(), 0);
  const std::string one_chart = printed(new_year_1991("3"), {});
  EXPECT_EQ(platform.device_text("LPT1"), one_chart + one_chart);
  EXPECT_EQ(platform.device_opens("LPT1"), 2);
  EXPECT_EQ(platform.keys_left(), 0u);
}

TEST_F(PrinterChart, OtherDeviceErrorsEndTheProgramThroughTheFatalReport) {
  platform.plan_fault("LPT1", {0, 57});
  pass_title().answer(new_year_1991("3")).to_printer().key("x");
  EXPECT_NE(run_to_end(), 0);
  EXPECT_NE(platform.report_text().find("Device I/O error in line "), std::string::npos)
      << platform.report_text();
  EXPECT_NE(platform.report_text().find("module kavel    at address "), std::string::npos)
      << platform.report_text();
  // Row 14 is where the prompt for codes 24, 25 and 27 would stand; code 57 must not offer a
  // retry.
  EXPECT_EQ(row(14), "") << picture();
}

}  // namespace
}  // namespace kavel
