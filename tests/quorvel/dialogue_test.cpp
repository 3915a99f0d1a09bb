// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/dialogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "quorvel/chart_file.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

// Gives its times in turn and stays on the last.
class ScriptedClock final : public Clock {
 public:
  // Needs at least one time: with an empty list, size() - 1 would wrap round and now() would read
  // past the end.
  explicit ScriptedClock(std::vector<LocalTime> times) : times_(std::move(times)) {}
  LocalTime now() const override {
    // The index is held at the last entry while next_ goes on counting, so several runs may share
    // one clock. With two times, the third and later calls give the second.
    LocalTime time = times_[std::min(next_, times_.size() - 1)];
    ++next_;
    return time;
  }

 private:
  std::vector<LocalTime> times_;
  // Mutable because now() is const in the Clock interface, yet each call has to move on.
  mutable std::size_t next_ = 0;
};

class RecordingPrinter final : public Printer {
 public:
  // Returns whatever the test has put in result. Left at its default, that counts as a successful
  // print, and the run ends with status 0.
  PrintResult print_chart(const std::string& file_name) override {
    printed.push_back(file_name);
    return result;
  }
  std::vector<std::string> printed;
  PrintResult result;
};

// Ends with the first question, because a run that stops at an empty name has shown exactly this
// much.
constexpr std::string_view kOpening =
    "\n\nQuorvel - Version 3.00\n"
    "Biorhythm charts to keep and to print, by the quorvel authors.\n"
    "\n\n"
    "Enter the name for the chart: ";
constexpr std::string_view kDateHelp =
    "\nEnter the requested dates in the form MM/DD/YY or press RETURN to accept\n"
    "the default date indicated in braces.\n\n";
// Padded to the width of the two prompts with defaults, so that the answers to all three date
// questions start in the same column.
constexpr std::string_view kBirthPrompt = "     Date of birth:                      ";
constexpr std::string_view kDateError = "\n\nError in date format or range.\n\n";

// Text after the last CR LF is dropped without a failure here.
std::vector<std::string> lines_of(const std::string& chart) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = chart.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(chart.substr(start, end - start));
  return lines;
}

// Rows end in " | MM/DD/YY".
std::vector<std::string> rows_of(const std::vector<std::string>& lines) {
  // The length test protects compare, which throws if column 64 is beyond the line. The column
  // head is also 75 characters long but has only blanks at 64, so it is not taken for a row.
  std::vector<std::string> rows;
  for (const std::string& line : lines)
    if (line.size() == 75 && line.compare(64, 3, " | ") == 0) rows.push_back(line);
  return rows;
}

class Dialogue : public ::testing::Test {
 protected:
  // One string feeds both the line questions and the print question, so the key is the first
  // character after the last line read. The two output streams are kept apart so that a test can
  // tell what went to the error stream.
  int run_with(const std::string& answers, const ChartWritten& chart_written = {}) {
    std::istringstream in(answers);
    std::ostringstream out;
    std::ostringstream err;
    StreamKeyReader keys(in);
    // Lets a chart_written callback look at the output in mid-run. It points to a local stream and
    // is therefore cleared again before this function returns.
    shown_so_far = &out;
    int status = run(in, out, err, clock, keys, printer, chart_written);
    shown_so_far = nullptr;
    shown = out.str();
    told = err.str();
    return status;
  }
  std::string file(const std::string& name) const {
    return testing_support::file_bytes(folder.path() / name);
  }

  // Each test has its own folder, so entries() lists only what that test put there.
  testing_support::ScratchFolder folder;
  // The date for the defaults, then the time of day for the file name.
  ScriptedClock clock{{{1990, 3, 15, 9, 0, 0}, {1990, 3, 15, 14, 5, 9}}};
  RecordingPrinter printer;
  std::string shown;
  std::string told;                                  // on the error stream
  const std::ostringstream* shown_so_far = nullptr;  // during a run
};

TEST_F(Dialogue, AsksEveryQuestionTakesTheDefaultsAndWritesTheChart) {
  // The name, the birth date, three empty lines that accept both chart dates and the file name,
  // then the key n.
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\n\nn"), 0);
  // The answers do not appear in this text, since the dialogue does not echo them.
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
  EXPECT_EQ(told, "");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"A140509.BIO"}));
  std::vector<std::string> lines = lines_of(file("A140509.BIO"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "  Biorhythm Chart for Anna");
  EXPECT_EQ(lines[4], "  Born: 01/01/60");
  EXPECT_EQ(lines[5], "  Chart from 03/01/90 to 03/31/90");
  std::vector<std::string> rows = rows_of(lines);
  // 31 rows, because the first and the last day of March are both charted.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0], "  PHYSICAL                               |   I       * E         | 03/01/90");
  EXPECT_EQ(rows[1], "                            EMOTIONAL    |     I     * P         | 03/02/90");
  EXPECT_EQ(rows[2], "                                         |      I  E +    P      | 03/03/90");
  EXPECT_TRUE(rows[30].ends_with("| 03/31/90"));
  EXPECT_TRUE(printer.printed.empty());
}

TEST_F(Dialogue, UsesTypedDatesAndATypedFileNameExactlyAsTyped) {
  // The run must replace this file without a question, and none of the old text may remain among
  // the lines checked below.
  testing_support::put_file("my chart", "an older chart");
  EXPECT_EQ(run_with("anna\n01/01/60\n01/15/90\n03/01/90\nmy chart\nn"), 0);
  // The default end follows the start date typed, not the clock: the last day of January and not
  // of March.
  EXPECT_NE(shown.find("[01/31/90]:   "), std::string::npos);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"my chart"}));
  std::vector<std::string> lines = lines_of(file("my chart"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[5], "  Chart from 01/15/90 to 03/01/90");
  std::vector<std::string> rows = rows_of(lines);
  // From 01/15/90 to 03/01/90 is 45 days, and counting both ends makes 46 rows. The last one
  // stands on the second page.
  ASSERT_EQ(rows.size(), 46u);
  EXPECT_TRUE(rows[0].ends_with("| 01/15/90"));
  // 11017 days after the birth, as in the chart that begins on that day.
  EXPECT_EQ(rows[45],
            "  PHYSICAL                               |   I       * E         | 03/01/90");
}

TEST_F(Dialogue, ReadsEachDateWholeAndWritesItAsMonthDayAndYearOfTwoDigits) {
  // The header shows the dates as they were understood, not as typed: 3/4/1961 becomes 03/04/61,
  // and the blank before 3/1/90 and the dashes disappear.
  EXPECT_EQ(run_with("Anna\n3/4/1961\n 3/1/90\n03-05-1990\nchart.BIO\nn"), 0);
  std::vector<std::string> lines = lines_of(file("chart.BIO"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[4], "  Born: 03/04/61");
  EXPECT_EQ(lines[5], "  Chart from 03/01/90 to 03/05/90");
  std::vector<std::string> rows = rows_of(lines);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].ends_with("| 03/01/90"));
}

TEST_F(Dialogue, EndsRightAfterAnEmptyName) {
  // An empty name is a normal way out with status 0. The date after it is left unread, and nothing
  // is shown beyond the first prompt.
  EXPECT_EQ(run_with("\n01/01/60\n"), 0);
  EXPECT_EQ(shown, kOpening);
  EXPECT_TRUE(folder.entries().empty());
}

struct RejectedDate {
  const char* answers;
  const char* last_prompt;
};

// Covers each of the three date questions. An empty answer is an error only at the birth date, the
// one question of the three without a default.
class RejectedDates : public Dialogue, public ::testing::WithParamInterface<RejectedDate> {};

TEST_P(RejectedDates, EndTheRunRightAfterTheirQuestionWithoutAFile) {
  // A rejected date ends the run with status 0 and is not asked again; input that stops too early
  // gives 1.
  EXPECT_EQ(run_with(GetParam().answers), 0);
  EXPECT_TRUE(shown.ends_with(std::string(GetParam().last_prompt) + std::string(kDateError)))
      << shown;
  EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    AtEachQuestion, RejectedDates,
    ::testing::Values(
        RejectedDate{"Anna\n\n", "     Date of birth:                      "},
        RejectedDate{"Anna\n1/5/9o\n", "     Date of birth:                      "},
        RejectedDate{"Anna\n03/04/61xyz\n", "     Date of birth:                      "},
        // Past the limit of a date answer.
        RejectedDate{"Anna\n01/01/60                x\n",
                     "     Date of birth:                      "},
        RejectedDate{"Anna\n01/01/60\n02/29/87\n", "     Date to begin the chart [03/01/90]: "},
        RejectedDate{"Anna\n01/01/60\n\n13/01/90\n", "     Date to end the chart [03/31/90]:   "}));

TEST_F(Dialogue, ReadsTheTimeOfDayForTheFileNameAfterTheLastDate) {
  // Three different times show which reading is used. The first gives the default dates and the
  // second, 09:00:01, the file name; a further reading before the proposal would show up as
  // 090002.
  ScriptedClock ticking{{{1990, 3, 15, 9, 0, 0}, {1990, 3, 15, 9, 0, 1}, {1990, 3, 15, 9, 0, 2}}};
  std::istringstream in("bea\n01/01/60\n\n\n\nn");
  std::ostringstream out;
  std::ostringstream err;
  StreamKeyReader keys(in);
  run(in, out, err, ticking, keys, printer);
  EXPECT_NE(out.str().find("[B090001.BIO]"), std::string::npos) << out.str();
}

TEST_F(Dialogue, CutsLongAnswersToTheirLimitsWithoutLeakingIntoTheNextQuestion) {
  std::string name(40, 'n');
  std::string file_name(60, 'f');
  std::string blanks(40, ' ');
  // Blanks past the limit do no harm to a date, while the rejected case above, with an x there,
  // shows that other text past it is noticed. Anything left in the stream would become the next
  // answer and upset the dates checked below.
  EXPECT_EQ(run_with(name + "\n01/01/60" + blanks + "\n03/01/90" + blanks + "\n03/05/90" + blanks +
                     "\n" + file_name + "\nn"),
            0);
  // A file name keeps 49 characters and a chart name 29; the rest is dropped without a message.
  std::string kept_file(49, 'f');
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{kept_file}));
  std::string chart = file(kept_file);
  EXPECT_NE(chart.find("  Biorhythm Chart for " + std::string(29, 'n') + "\r\n"),
            std::string::npos);
  EXPECT_NE(chart.find("  Born: 01/01/60\r\n"), std::string::npos);
  EXPECT_NE(chart.find("  Chart from 03/01/90 to 03/05/90\r\n"), std::string::npos);
  EXPECT_EQ(rows_of(lines_of(chart)).size(), 5u);
}

TEST_F(Dialogue, TakesCarriageReturnLineEndsAsLineEnds) {
  EXPECT_EQ(run_with("Anna\r\n01/01/60\r\n\r\n\r\nchart.BIO\r\nn"), 0);
  // Had the carriage return stayed in the name, the line would end in two of them and this search
  // would fail. The empty answers matter as well: a lone carriage return has to count as accepting
  // the default.
  EXPECT_NE(file("chart.BIO").find("for Anna\r\n"), std::string::npos);
}

TEST_F(Dialogue, OffersTheLastOfFebruaryAsThe28thAlsoInALeapYear) {
  // 1988 is a leap year, yet the proposed end is 02/28/88, in line with days_in_month, which gives
  // 28 for every February. The 29th can still be typed, as check_chart_date accepts it.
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
  // Only one key is read, so Yes counts as Y and the rest is ignored. A line end or any other key
  // means no.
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
                                           PrintAnswer{"q", false}));

TEST_F(Dialogue, SaysSoWhenPrintingFailed) {
  // Set before the run; the dialogue shows the reason as it stands and ends with status 1.
  printer.result = {PrintOutcome::Failed, "lp: No default destination."};
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\n\ny"), 1);
  EXPECT_TRUE(shown.ends_with("Printing the chart ... failed: lp: No default destination.\n\n\n\n"))
      << shown;
}

TEST_F(Dialogue, ReportsAChartFileThatCannotBeWrittenAndAsksNoMore) {
  // The folder no/such does not exist and is not created. The y at the end would start a print if
  // the question were still asked.
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\nno/such/chart.BIO\ny"), 1);
  EXPECT_TRUE(shown.ends_with(
      "Creating the chart ...\n\nThe chart file \"no/such/chart.BIO\" could not be written: "
      "No such file or directory\n"))
      << shown;
  EXPECT_TRUE(printer.printed.empty());
  EXPECT_TRUE(folder.entries().empty());
}

// A snapshot taken inside the callback, since comparing only after the run could not show when the
// call came.
struct ToldChart {
  std::string file_name;
  std::string bytes;  // of the file then
  std::string shown;  // the output then
};

TEST_F(Dialogue, TellsTheChartFileAsSoonAsItIsWrittenBeforeThePrintQuestion) {
  std::vector<ToldChart> told_charts;
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\nchart.BIO\ny",
                     [&](const std::string& file_name) {
                       // Reads the file during the run. If the call came before the file was
                       // complete, these bytes would differ from those read at the end.
                       told_charts.push_back({file_name, file(file_name), shown_so_far->str()});
                     }),
            0);
  ASSERT_EQ(told_charts.size(), 1u);
  EXPECT_EQ(told_charts[0].file_name, "chart.BIO");
  EXPECT_EQ(told_charts[0].bytes, file("chart.BIO"));
  EXPECT_FALSE(told_charts[0].bytes.empty());
  // The print question is not in the output yet, so the caller has the file even if that question
  // is left unanswered.
  EXPECT_TRUE(told_charts[0].shown.ends_with("Creating the chart ...")) << told_charts[0].shown;
  EXPECT_EQ(printer.printed, (std::vector<std::string>{"chart.BIO"}));
}

TEST_F(Dialogue, TellsNoChartFileWhenNoneWasWritten) {
  // Four ways to end without a chart: an empty name, a rejected date, a file that cannot be
  // written, and input that stops at the last date.
  for (const char* answers : {"\n", "Anna\n13/01/60\n", "Anna\n01/01/60\n\n\nno/such/chart.BIO\n",
                              "Anna\n01/01/60\n\n"}) {
    int told_charts = 0;
    run_with(answers, [&](const std::string&) { ++told_charts; });
    EXPECT_EQ(told_charts, 0) << answers;
  }
}

struct EndOfInput {
  const char* answers;
  const char* last_prompt;
};

// An empty line and the end of the input are different answers: the line accepts a default, or
// ends the run with status 0 at the name, while the end gives status 1 at each question.
class EndsOfInput : public Dialogue, public ::testing::WithParamInterface<EndOfInput> {};

TEST_P(EndsOfInput, BeforeTheLastDateWritesNothingAndEndsWithOneLineAndStatus1) {
  EXPECT_EQ(run_with(GetParam().answers), 1);
  // The line break closes the open prompt, so the message on the error stream starts on a line of
  // its own when both go to one terminal.
  EXPECT_TRUE(shown.ends_with(std::string(GetParam().last_prompt) + "\n")) << shown;
  EXPECT_EQ(told, "quorvel: the input ended before the dialogue was complete\n");
  EXPECT_TRUE(folder.entries().empty());
  EXPECT_TRUE(printer.printed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AtEachQuestion, EndsOfInput,
    ::testing::Values(EndOfInput{"", "Enter the name for the chart: "},
                      EndOfInput{"Anna\n", "     Date of birth:                      "},
                      EndOfInput{"Anna", "     Date of birth:                      "},
                      EndOfInput{"Anna\n01/01/60\n", "     Date to begin the chart [03/01/90]: "},
                      EndOfInput{"Anna\n01/01/60\n\n", "     Date to end the chart [03/31/90]:   "},
                      EndOfInput{"Anna\n01/01/60\n\n\n",
                                 "Enter the filename for the chart [A140509.BIO]: "}));

TEST_F(Dialogue, EndOfInputAtThePrintQuestionPrintsNothingAndEndsWithStatus1) {
  // The chart was written before the question, so it stays although the run reports status 1.
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\nchart.BIO\n"), 1);
  EXPECT_TRUE(shown.ends_with("[Y]es or [N]o? \n")) << shown;
  EXPECT_EQ(told, "quorvel: the input ended before the dialogue was complete\n");
  EXPECT_TRUE(printer.printed.empty());
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart.BIO"}));
}

TEST_F(Dialogue, TakesALastAnswerWithoutALineEnd) {
  // The file name counts although the input stops right after it. Status 1 comes from the print
  // question, which then finds no key.
  EXPECT_EQ(run_with("Anna\n01/01/60\n\n\nchart.BIO"), 1);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart.BIO"}));
}

// Takes the first `room` bytes, then fails like a full disk.
class FillingOutput final : public std::streambuf {
 public:
  explicit FillingOutput(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  // No buffer is set, so every character arrives here, one at a time. Returning eof makes the
  // ostream set its badbit, which is how the dialogue can notice the loss. A call with eof itself
  // carries no character and must return something else to mean success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() >= room_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room_;
};

struct LostOutput {
  const char* fails_in;  // the output fails on the last byte of this text ("": at once)
  bool chart_written;
};

class LostOutputs : public Dialogue, public ::testing::WithParamInterface<LostOutput> {};

// Output that cannot be shown ends the run, because the user would be answering questions they
// cannot see.
TEST_P(LostOutputs, EndTheRunAtOnceWithStatus1) {
  std::string whole = std::string(kOpening) + std::string(kDateHelp) + std::string(kBirthPrompt) +
                      "     Date to begin the chart [03/01/90]: "
                      "     Date to end the chart [03/31/90]:   "
                      "\n"
                      "Enter the filename for the chart [A140509.BIO]: "
                      "\n\nCreating the chart ..."
                      "\n\nWould you like to print the chart now [Y]es or [N]o? ";
  std::string_view failing = GetParam().fails_in;
  // Leaves room for everything up to the failing text and for all of that text but its last byte.
  // For the print question, which ends the whole output, that is one byte less than its full
  // length.
  std::size_t room = failing.empty() ? 0 : whole.find(failing) + failing.size() - 1;
  FillingOutput filling(room);
  std::ostream out(&filling);
  std::istringstream in("Anna\n01/01/60\n\n\n\nn");
  std::ostringstream err;
  StreamKeyReader keys(in);
  EXPECT_EQ(run(in, out, err, clock, keys, printer), 1);
  EXPECT_EQ(filling.taken, whole.substr(0, room));
  // A lost output gives the same status as input that ended early, but without the message.
  EXPECT_EQ(err.str(), "");
  // Failing inside "Creating the chart ..." still leaves no file, so the output is checked before
  // the chart is written. Only the failure at the print question comes after it.
  EXPECT_EQ(folder.entries(), GetParam().chart_written ? std::vector<std::string>{"A140509.BIO"}
                                                       : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    AtEachStep, LostOutputs,
    ::testing::Values(LostOutput{"", false}, LostOutput{"Enter the name for the chart: ", false},
                      LostOutput{"     Date of birth:                      ", false},
                      LostOutput{"Enter the filename for the chart [A140509.BIO]: ", false},
                      LostOutput{"Creating the chart ...", false},
                      LostOutput{"[Y]es or [N]o? ", true}));

struct DefaultYear {
  int year;
  const char* first_text;
};

class DefaultYears : public ::testing::TestWithParam<DefaultYear> {};

// The year is held between 1 and 99 and not cut to its last two digits. For 2000 those would give
// 00, which check_chart_date rejects, so a user who accepted the default would end the run. 2000
// and 2026 therefore both give 99, and 1899 gives 01.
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
  // With a limit of 4, the first line is too long, the second fits exactly, the third is empty and
  // the last has no line end.
  std::istringstream in("abcdefghij\nnext\n\nlast");
  EXPECT_EQ(read_answer(in, 4), "abcd");
  EXPECT_EQ(read_answer(in, 4), "next");
  // This is the empty line itself. If the line end after "next" had been left unread, the empty
  // answer would appear one call too early and "last" would not come next.
  EXPECT_EQ(read_answer(in, 4), "");
  EXPECT_EQ(read_answer(in, 4), "last");
  // No value means the end of the input, distinct from the empty string of an empty line.
  EXPECT_EQ(read_answer(in, 4), std::nullopt);
}

TEST(ReadAnswer, GivesNothingFromAStreamThatFailed) {
  std::istringstream in("Anna\n");
  // A whole line is still waiting, but a failed stream must count as ended and not as an empty
  // answer, which would accept a default.
  in.setstate(std::ios::badbit);
  EXPECT_EQ(read_answer(in, 4), std::nullopt);
}

}  // namespace
}  // namespace quorvel
