// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/chart_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

// Checks the chart as text, then the proposed file name, then the file on disk. chart_for builds a
// request from two typed dates, chart_text renders it, and lines_of and rows_of cut the result up
// for comparison. Rows and this column head are both 75 characters wide: names up to column 40, a
// bar at 41, a graph of 21 columns from 43 with its centre at 53, and the date from 67. The column
// numbers used in the tests below all come from that layout.
constexpr std::string_view kHead =
    "  _____________CRITICAL DAYS_____________  ----------0++++++++++   MM/DD/YY";

// The file split at its CR LF line ends; a file must end in one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // When the loop ends, start lies just past the last CR LF, so it equals the size only if nothing
  // follows. An unfinished last line is reported here and is not in the result.
  EXPECT_EQ(start, text.size()) << "the file does not end in CR LF";
  return lines;
}

ChartRequest chart_for(const char* birth, const char* first, DayCount days) {
  ChartDate birth_day = read_chart_date(birth);
  ChartDate first_day = read_chart_date(first);
  // The last-day text is only a placeholder, since the number of rows comes from days. The final
  // field is the day index of the first row: 11017 for a birth on 01/01/60 and a chart from
  // 03/01/90.
  return ChartRequest{"Anna", birth, first, "-", first_day, days, day_count(birth_day, first_day)};
}

// Rows are the 75-character lines ending in a date.
std::vector<std::string> rows_of(const std::string& text) {
  // The size is tested first because compare throws when column 41 lies beyond the line. It is a
  // lower bound because a year of 100 makes a row of 76 characters.
  std::vector<std::string> rows;
  for (const std::string& line : lines_of(text))
    if (line.size() >= 75 && line.compare(41, 2, "| ") == 0) rows.push_back(line);
  return rows;
}

TEST(ChartFile, BeginsWithTheTitleBlockTheExplanationAndTheColumnHead) {
  // With 0 days the text stops at the column head, although the header still names the whole span:
  // those dates are printed from the strings given.
  ChartRequest request{"Anna Maria", "01/01/60", "03/01/90", "03/31/90", {3, 1, 90}, 0, 11017};
  std::vector<std::string> lines = lines_of(chart_text(request));
  std::vector<std::string> expected = {
      "",
      "",
      "  Biorhythm Chart for Anna Maria",
      "",
      "  Born: 01/01/60",
      "  Chart from 03/01/90 to 03/31/90",
      "",
      "  On critical days, the cycle which is of special concern is indicated in",
      "  capital letters.  The mini-critical days are indicated by the cycle name",
      "  appearing in lower-case letters.  In the graph, an E is used to represent",
      "  the emotional cycle which is 28 days long, a P is used to represent the",
      "  physical cycle which is 23 days long, and an I is used to represent the",
      "  intellectual cycle which is 33 days long.  At a point where any of the",
      "  cycles intersect, or where the cycles cross the center line, an * is placed.",
      "",
      "",
      std::string(kHead)};
  EXPECT_EQ(lines, expected);
}

TEST(ChartFile, ShowsTheExampleRowsForABirthIn1960) {
  std::vector<std::string> rows = rows_of(chart_text(chart_for("01/01/60", "03/01/90", 3)));
  std::vector<std::string> expected = {
      "  PHYSICAL                               |   I       * E         | 03/01/90",
      "                            EMOTIONAL    |     I     * P         | 03/02/90",
      "                                         |      I  E +    P      | 03/03/90"};
  EXPECT_EQ(rows, expected);
}

TEST(ChartFile, ShowsOnlyTheCentreStarAndAllCapitalNamesOnTheBirthDay) {
  // Birth day and first day are the same, so the day index is 0 and all three cycles meet on the
  // centre line.
  std::vector<std::string> rows = rows_of(chart_text(chart_for("05/17/70", "05/17/70", 1)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "  PHYSICAL     INTELLECTUAL EMOTIONAL    |           *           | 05/17/70");
}

TEST(ChartFile, EndsA45DayChartWithTheNextPageHeadAndPutsThatHeadBeforeRow46) {
  // The first page is 17 lines up to and including the head, 45 rows and these 4 blank lines; a
  // later page is 1 head, 61 rows and 4 blanks. Both come to 66 lines, so 45 and 61 depend on the
  // length of the title block.
  std::string head_block = "\r\n\r\n\r\n\r\n" + std::string(kHead) + "\r\n";
  std::string full_page = chart_text(chart_for("01/01/60", "03/01/90", 45));
  EXPECT_TRUE(full_page.ends_with("| 04/14/90\r\n" + head_block));

  std::string one_more = chart_text(chart_for("01/01/60", "03/01/90", 46));
  // The two spaces after the head are the start of row 46, so the head is not merely repeated at
  // the end.
  EXPECT_NE(one_more.find("| 04/14/90\r\n" + head_block + "  "), std::string::npos);
  EXPECT_TRUE(one_more.ends_with("| 04/15/90\r\n"));
}

TEST(ChartFile, HoldsSixtyOneRowsOnEveryLaterPage) {
  std::vector<std::string> lines =
      lines_of(chart_text(chart_for("01/01/60", "03/01/90", 45 + 61 + 61 + 5)));
  std::vector<int> rows_per_page;
  for (const std::string& line : lines) {
    // The head has to be recognised before the length test, because it is 75 characters long like
    // a row. Lines ahead of the first head are skipped while the vector is empty.
    if (line == kHead)
      rows_per_page.push_back(0);
    else if (!rows_per_page.empty() && line.size() == 75)
      ++rows_per_page.back();
  }
  EXPECT_EQ(rows_per_page, (std::vector<int>{45, 61, 61, 5}));
}

TEST(ChartFile, HasNoRowsWhenTheLastDayComesBeforeTheFirst) {
  ChartDate first{3, 1, 90};
  // Two days back gives -2, and counting both ends makes it -1, so a negative number of days is
  // covered here and not just zero.
  DayCount days = day_count(first, read_chart_date("02/27/90")) + 1;
  std::string text = chart_text({"Anna", "01/01/60", "03/01/90", "02/27/90", first, days, 11017});
  EXPECT_TRUE(text.ends_with(std::string(kHead) + "\r\n"));
  EXPECT_TRUE(rows_of(text).empty());
}

TEST(ChartFile, ShowsThe29thOfFebruaryOnlyInYearsDivisibleByFour) {
  // Takes everything from column 67 to the end of the row, so that a date with a three-digit year
  // such as 01/01/100 is compared whole.
  auto dates = [](const char* first) {
    std::vector<std::string> shown;
    for (const std::string& row : rows_of(chart_text(chart_for("01/01/60", first, 3))))
      shown.push_back(row.substr(67));
    return shown;
  };
  EXPECT_EQ(dates("02/28/88"), (std::vector<std::string>{"02/28/88", "02/29/88", "03/01/88"}));
  EXPECT_EQ(dates("02/28/87"), (std::vector<std::string>{"02/28/87", "03/01/87", "03/02/87"}));
  EXPECT_EQ(dates("12/31/99"), (std::vector<std::string>{"12/31/99", "01/01/100", "01/02/100"}));
}

TEST(ChartFile, PlacesEveryRowOfTheLongestChartWithinItsColumns) {
  // Born on the last day the checks admit, charted from the first: every day index is
  // negative, and any row beyond the tables would show here.
  ChartDate first{1, 1, 1};
  ChartDate last{12, 31, 99};
  ChartRequest request{"Anna",
                       "12/31/99",
                       "01/01/01",
                       "12/31/99",
                       first,
                       day_count(first, last) + 1,
                       day_count(last, first)};
  std::vector<std::string> rows = rows_of(chart_text(request));
  // The dates lie 36158 days apart, and the chart shows both ends.
  ASSERT_EQ(rows.size(), 36159u);
  for (const std::string& row : rows) {
    std::string graph = row.substr(43, 21);
    ASSERT_EQ(row.size(), 75u) << row;
    ASSERT_EQ(graph.find_first_not_of(" +EPI*"), std::string::npos) << row;
    // A star replaces the letter where cycles meet or touch the centre, so a row without an E must
    // have a star. ASSERT ends the loop at the first bad row instead of reporting thousands.
    ASSERT_TRUE(graph.find('E') != std::string::npos || graph.find('*') != std::string::npos)
        << row;
  }
  EXPECT_EQ(rows.back().substr(67), "12/31/99");
}

TEST(ChartRow, RepeatsWithTheCommonPeriodOfTheCyclesAlsoBeforeTheBirthDay) {
  // 23, 28 and 33 share no factor, so the three cycles first come round together after their
  // product, 21252 days.
  constexpr DayCount kPeriod = 23 * 28 * 33;
  // Adding the period takes -11017 to 10235, across the birth day, while -kPeriod - 7 becomes -7
  // and stays before it.
  for (DayCount e : {-1, -5, -11017, -kPeriod - 7, 0, 17}) {
    std::string before, after;
    append_chart_row(before, e, {1, 1, 60});
    append_chart_row(after, e + kPeriod, {1, 1, 60});
    EXPECT_EQ(before, after) << "day index " << e;
  }
}

TEST(ChartRow, OneDayBeforeTheBirthShowsTheCyclesLastRemainders) {
  std::string row;
  append_chart_row(row, -1, {12, 31, 59});
  // P at -2, E at -2 (so "*"), I at -1; none critical.
  EXPECT_EQ(row, "                                         |         *I+           | 12/31/59\r\n");
}

struct FileNameCase {
  const char* name;
  TimeOfDay time;
  const char* proposal;
};

class ProposedFileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(ProposedFileNames, TakeTheNamesFirstCharacterAndTheTimeOfDay) {
  const FileNameCase& c = GetParam();
  // An ASCII letter is put in capitals, a digit is kept, and any other first byte becomes one
  // underscore; the rest of the name has no effect. The time follows as six digits with leading
  // zeros, so 9:08:07 gives 090807.
  EXPECT_EQ(default_chart_file_name(c.name, c.time), c.proposal);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProposedFileNames,
    ::testing::Values(FileNameCase{"anna", {14, 5, 9}, "A140509.BIO"},
                      FileNameCase{"Zoe", {0, 0, 0}, "Z000000.BIO"},
                      FileNameCase{"1st", {14, 5, 9}, "1140509.BIO"},
                      FileNameCase{"zed", {23, 59, 59}, "Z235959.BIO"},
                      // Not a letter or digit of ASCII: a path elsewhere, a hidden file, an
                      // option, a leading space, half a UTF-8 character.
                      FileNameCase{"/etc", {14, 5, 9}, "_140509.BIO"},
                      FileNameCase{".anna", {14, 5, 9}, "_140509.BIO"},
                      FileNameCase{"-x", {9, 8, 7}, "_090807.BIO"},
                      FileNameCase{" anna", {14, 5, 9}, "_140509.BIO"},
                      FileNameCase{"\xc3\xa9mile", {1, 2, 3}, "_010203.BIO"},
                      FileNameCase{"\xe9mile", {1, 2, 3}, "_010203.BIO"},
                      FileNameCase{"*", {1, 2, 3}, "_010203.BIO"},
                      FileNameCase{"~", {1, 2, 3}, "_010203.BIO"}));

class ChartFileWriting : public ::testing::Test {
 protected:
  testing_support::ScratchFolder folder;
  // Starts on 03/01/90 with 31 rows, so the chart fits on the first page.
  ChartRequest request = chart_for("01/01/60", "03/01/90", 31);
};

TEST_F(ChartFileWriting, PutsExactlyTheChartTextIntoTheFileAndNothingElseIntoTheFolder) {
  ASSERT_EQ(write_chart_file("A140509.BIO", request).outcome, WriteOutcome::Written);
  EXPECT_EQ(testing_support::file_bytes("A140509.BIO"), chart_text(request));
  // Also shows that writing leaves no helper file behind.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"A140509.BIO"}));
}

}  // namespace
}  // namespace quorvel
