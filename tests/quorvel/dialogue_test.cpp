#include "quorvel/dialogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "quorvel/chart_file.h"
#include "scratch_folder.h"

namespace quorvel {
namespace {

// Gives its times in turn and stays on the last.
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(std::vector<LocalTime> times) : times_(std::move(times)) {}
  LocalTime now() const override {
    LocalTime time = times_[std::min(next_, times_.size() - 1)];
    ++next_;
    return time;
  }

 private:
  std::vector<LocalTime> times_;
  mutable std::size_t next_ = 0;
};

class RecordingPrinter final : public Printer {
 public:
  PrintResult print_chart(const std::string& file_name) override {
    printed.push_back(file_name);
    return result;
  }
  std::vector<std::string> printed;
  PrintResult result;
};

constexpr std::string_view kOpening =
    "\n\nQuorvel - Version 3.00\n"
    "Biorhythm charts to keep and to print, by the quorvel authors.\n"
    "\n\n"
    "Enter the name for the chart: ";
constexpr std::string_view kDateHelp =
    "\nEnter the requested dates in the form MM/DD/YY or press RETURN to accept\n"
    "the default date indicated in braces.\n\n";
constexpr std::string_view kBirthPrompt = "     Date of birth:                      ";
constexpr std::string_view kDateError = "\n\nError in date format or range.\n\n";

// Rows end in " | MM/DD/YY" and a line end.
int rows_of_chart_count(const std::string& chart) {
  int rows = 0;
  for (std::size_t at = 0; (at = chart.find("\r\n", at)) != std::string::npos; ++at)
    rows += at >= 11 && chart.compare(at - 11, 3, " | ") == 0 ? 1 : 0;
  return rows;
}

class Dialogue : public ::testing::Test {
 protected:
  int run_with(const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out;
    StreamKeyReader keys(in);
    int status = run(in, out, clock, keys, printer);
    shown = out.str();
    return status;
  }
  std::string file(const std::string& name) const {
    return testing::file_bytes(folder.path() / name);
  }

  testing::ScratchFolder folder;
  // The date for the defaults, then the time of day for the file name.
  ScriptedClock clock{{{1990, 3, 15, 9, 0, 0}, {1990, 3, 15, 14, 5, 9}}};
  RecordingPrinter printer;
  std::string shown;
};

TEST_F(Dialogue, AsksEveryQuestionTakesTheDefaultsAndWritesTheChart) {
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\n\nn"), 0);
  std::string expected = std::string(kOpening) + std::string(kDateHelp) +
                         std::string(kBirthPrompt) +
                         "     Date to begin the chart [03/01/90]: "
                         "     Date to end the chart [03/31/90]:   "
                         "\n"
                         "Enter the filename for the chart [A140509.BIO]: "
                         "\n\nCreating the chart ..."
                         "\n\nWould you like to print the chart now [Y]es or [N]o? "
                         "\n\n\n\n";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"A140509.BIO"}));
  ChartRequest request{"Anna", "01/01/60", "03/01/90", "03/31/90", {3, 1, 90}, 31, 11017};
  EXPECT_EQ(file("A140509.BIO"), chart_text(request));
  EXPECT_TRUE(printer.printed.empty());
}

TEST_F(Dialogue, UsesTypedDatesAndATypedFileNameExactlyAsTyped) {
  testing::put_file("my chart", "an older chart");
  EXPECT_EQ(run_with("anna\n01/01/60\n01/15/90\n03/01/90\nmy chart\nn"), 0);
  EXPECT_NE(shown.find("[01/31/90]:   "), std::string::npos);
  ChartRequest request{"anna", "01/01/60", "01/15/90", "03/01/90", {1, 15, 90}, 46, 10972};
  EXPECT_EQ(file("my chart"), chart_text(request));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"my chart"}));
}

TEST_F(Dialogue, EndsRightAfterAnEmptyName) {
  EXPECT_EQ(run_with("\n01/01/60\n"), 0);
  EXPECT_EQ(shown, kOpening);
  EXPECT_TRUE(folder.entries().empty());
}

struct RejectedDate {
  const char* answers;
  const char* last_prompt;
};

class RejectedDates : public Dialogue, public ::testing::WithParamInterface<RejectedDate> {};

TEST_P(RejectedDates, EndTheRunRightAfterTheirQuestionWithoutAFile) {
  EXPECT_EQ(run_with(GetParam().answers), 0);
  EXPECT_TRUE(shown.ends_with(std::string(GetParam().last_prompt) + std::string(kDateError)))
      << shown;
  EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    AtEachQuestion, RejectedDates,
    ::testing::Values(
        RejectedDate{"Anna\n\n", "     Date of birth:                      "},
        RejectedDate{"Anna\n1/5/90\n", "     Date of birth:                      "},
        RejectedDate{"Anna\n01/01/60\n02/29/87\n", "     Date to begin the chart [03/01/90]: "},
        RejectedDate{"Anna\n01/01/60\n\n13/01/90\n", "     Date to end the chart [03/31/90]:   "}));

TEST_F(Dialogue, ReadsTheTimeOfDayForTheFileNameAfterTheLastDate) {
  ScriptedClock ticking{{{1990, 3, 15, 9, 0, 0}, {1990, 3, 15, 9, 0, 1}, {1990, 3, 15, 9, 0, 2}}};
  std::istringstream in("bea\n01/01/60\n\n\n\nn");
  std::ostringstream out;
  StreamKeyReader keys(in);
  run(in, out, ticking, keys, printer);
  EXPECT_NE(out.str().find("[B090001.BIO]"), std::string::npos) << out.str();
}

TEST_F(Dialogue, CutsLongAnswersToTheirLimitsWithoutLeakingIntoTheNextQuestion) {
  std::string name(40, 'n');
  std::string file_name(60, 'f');
  EXPECT_EQ(run_with(name + "\n01/01/60 and more\n03/01/90xxxxxxxxxxxx\n03/05/90yyyy\n" +
                     file_name + "\nn"),
            0);
  std::string kept_file(49, 'f');
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{kept_file}));
  std::string chart = file(kept_file);
  EXPECT_NE(chart.find("  Biorhythm Chart for " + std::string(29, 'n') + "\r\n"),
            std::string::npos);
  EXPECT_NE(chart.find("  Born: 01/01/60 \r\n"), std::string::npos);
  EXPECT_NE(chart.find("  Chart from 03/01/90x to 03/05/90y\r\n"), std::string::npos);
  EXPECT_EQ(rows_of_chart_count(chart), 5);
}

TEST_F(Dialogue, TakesCarriageReturnLineEndsAsLineEnds) {
  EXPECT_EQ(run_with("Anna\r\n01/01/60\r\n\r\n\r\nchart.BIO\r\nn"), 0);
  EXPECT_NE(file("chart.BIO").find("for Anna\r\n"), std::string::npos);
}

TEST_F(Dialogue, OffersTheLastOfFebruaryAsThe28thAlsoInALeapYear) {
  clock = ScriptedClock{{{1988, 2, 10, 9, 0, 0}, {1988, 2, 10, 9, 0, 0}}};
  run_with("Anna\n01/01/60\n\n\n\nn");
  EXPECT_NE(shown.find("[02/01/88]: "), std::string::npos);
  EXPECT_NE(shown.find("[02/28/88]:   "), std::string::npos);
}

struct PrintAnswer {
  const char* key;
  bool prints;
};

class PrintAnswers : public Dialogue, public ::testing::WithParamInterface<PrintAnswer> {};

TEST_P(PrintAnswers, PrintOnlyOnYes) {
  EXPECT_EQ(run_with(std::string("Anna\n01/01/60\n\n\n\n") + GetParam().key), 0);
  std::string question = "[Y]es or [N]o? ";
  if (GetParam().prints) {
    EXPECT_EQ(printer.printed, (std::vector<std::string>{"A140509.BIO"}));
    EXPECT_TRUE(shown.ends_with(question + "\n\nPrinting the chart ... \n\n\n\n")) << shown;
  } else {
    EXPECT_TRUE(printer.printed.empty());
    EXPECT_TRUE(shown.ends_with(question + "\n\n\n\n")) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintAnswers,
                         ::testing::Values(PrintAnswer{"y", true}, PrintAnswer{"Y", true},
                                           PrintAnswer{"Yes", true}, PrintAnswer{"n", false},
                                           PrintAnswer{"N", false}, PrintAnswer{"\n", false},
                                           PrintAnswer{"q", false}, PrintAnswer{"", false}));

TEST_F(Dialogue, SaysSoWhenPrintingFailed) {
  printer.result = {PrintOutcome::Failed, "lp: No default destination."};
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\n\ny"), 1);
  EXPECT_TRUE(shown.ends_with("Printing the chart ... failed: lp: No default destination.\n\n\n\n"))
      << shown;
}

TEST_F(Dialogue, ReportsAChartFileThatCannotBeWrittenAndAsksNoMore) {
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\nno/such/chart.BIO\ny"), 1);
  EXPECT_TRUE(shown.ends_with(
      "Creating the chart ...\n\nThe chart file \"no/such/chart.BIO\" could not be written: "
      "No such file or directory\n"))
      << shown;
  EXPECT_TRUE(printer.printed.empty());
  EXPECT_TRUE(folder.entries().empty());
}

struct DefaultYear {
  int year;
  const char* first_text;
};

class DefaultYears : public ::testing::TestWithParam<DefaultYear> {};

TEST_P(DefaultYears, AreTwoDigitYearsTheChecksAccept) {
  std::string text = default_first_text({GetParam().year, 3, 15, 0, 0, 0});
  EXPECT_EQ(text, GetParam().first_text);
  EXPECT_EQ(check_chart_date(read_chart_date(text)), DateCheck::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, DefaultYears,
    ::testing::Values(DefaultYear{1990, "03/01/90"}, DefaultYear{1901, "03/01/01"},
                      DefaultYear{1999, "03/01/99"}, DefaultYear{2000, "03/01/99"},
                      DefaultYear{2026, "03/01/99"}, DefaultYear{1899, "03/01/01"}));

TEST(ReadAnswer, KeepsTheLimitAndDropsTheRestOfTheLine) {
  std::istringstream in("abcdefghij\nnext\n\nlast");
  EXPECT_EQ(read_answer(in, 4), "abcd");
  EXPECT_EQ(read_answer(in, 4), "next");
  EXPECT_EQ(read_answer(in, 4), "");
  EXPECT_EQ(read_answer(in, 4), "last");
  EXPECT_EQ(read_answer(in, 4), "");
}

}  // namespace
}  // namespace quorvel
