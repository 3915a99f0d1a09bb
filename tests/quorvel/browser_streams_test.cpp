// SPDX-License-Identifier: GPL-2.0-or-later
// The page's line terminal as quorvel's streams: the dialogue over them shows and writes
// exactly what it does over the standard streams, and asks for a line only at a question.
#include "quorvel/browser_streams.h"

#include <gtest/gtest.h>

#include <deque>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel/dialogue.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

// Runs the dialogue once over the page's stream ends and once over string streams, and expects the
// same text, chart and status from both. run_on_page plays the page: its callbacks share one
// PageRun, so a request for a line can record what had been shown by then. The chart is a real
// file in the working folder, so a test makes its ScratchFolder before the run. The last test
// covers the printer end alone.
class FixedClock final : public Clock {
 public:
  // 15 March 1990 makes the default span 03/01/90 to 03/31/90, and 14:05:09 makes the default file
  // name A140509.BIO, which run_on_page reads back.
  LocalTime now() const override { return {1990, 3, 15, 14, 5, 9}; }
};

class NoPrinter final : public Printer {
 public:
  PrintResult print_chart(const std::string&) override { return {}; }
};

struct PageRun {
  std::string shown;
  std::vector<std::string> shown_when_asked;  // the output at each request for a line
  int keys_asked = 0;
  std::string chart;
};

// The dialogue on the page's ends, the page answering with `lines` and then `key`.
PageRun run_on_page(std::deque<std::string> lines, char key) {
  PageRun page;
  PageLineInput line_input([&] {
    // Taken before the line is handed over: a prompt still held back in the output would be
    // missing from this copy.
    page.shown_when_asked.push_back(page.shown);
    // The deque must hold a line for every request, since front() on an empty one is undefined; a
    // complete run takes five.
    std::string line = lines.front();
    lines.pop_front();
    return line;
  });
  PageOutput output([&](std::string_view text) { page.shown += text; });
  std::istream in(&line_input);
  std::ostream out(&output);
  PageKeyReader keys([&] {
    ++page.keys_asked;
    return key;
  });
  FixedClock clock;
  NoPrinter printer;
  EXPECT_EQ(run(in, out, out, clock, keys, printer), kStatusDone);
  out.flush();
  page.chart = testing_support::file_bytes("A140509.BIO");
  return page;
}

TEST(PageStreams, CarryTheDialogueAsTheStandardStreamsDo) {
  testing_support::ScratchFolder folder;
  const std::string too_long_name(40, 'a');
  PageRun page = run_on_page({too_long_name, "01/01/60", "", "", ""}, 'n');

  std::istringstream in(too_long_name + "\n01/01/60\n\n\n\nn");
  std::ostringstream out;
  StreamKeyReader keys(in);
  FixedClock clock;
  NoPrinter printer;
  // This run writes the same file name again; page.chart already holds the bytes of the first run.
  ASSERT_EQ(run(in, out, out, clock, keys, printer), kStatusDone);

  EXPECT_EQ(page.shown, out.str());
  EXPECT_EQ(page.chart, testing_support::file_bytes("A140509.BIO"));
  EXPECT_EQ(page.keys_asked, 1);
}

TEST(PageStreams, AskForALineOnlyOnceItsQuestionIsShown) {
  testing_support::ScratchFolder folder;
  PageRun page = run_on_page({"Anna", "01/01/60", "", "", ""}, 'n');
  const std::vector<std::string> questions = {
      "Enter the name for the chart: ", "Date of birth:                      ",
      "Date to begin the chart [03/01/90]: ", "Date to end the chart [03/31/90]:   ",
      "Enter the filename for the chart [A140509.BIO]: "};
  // Has to stop the test on a mismatch, as the loop below indexes by the number of questions.
  ASSERT_EQ(page.shown_when_asked.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i)
    EXPECT_TRUE(page.shown_when_asked[i].ends_with(questions[i])) << page.shown_when_asked[i];
}

TEST(PagePrinting, ShowsTheChartFilesTextUnderItsName) {
  testing_support::ScratchFolder folder;
  testing_support::put_file("chart.BIO", "  Biorhythm Chart for Anna\r\n");
  std::vector<std::string> shown;
  PagePrinter printer([&](const std::string& title, const std::string& text) {
    shown.push_back(title + ": " + text);
  });
  EXPECT_EQ(printer.print_chart("chart.BIO").outcome, PrintOutcome::Printed);
  EXPECT_EQ(shown, (std::vector<std::string>{"chart.BIO:   Biorhythm Chart for Anna\r\n"}));

  PrintResult missing = printer.print_chart("gone.BIO");
  EXPECT_EQ(missing.outcome, PrintOutcome::Failed);
  EXPECT_EQ(missing.reason, "No such file or directory");
  // Still the one entry from chart.BIO: a file that cannot be read does not reach the callback.
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace quorvel
