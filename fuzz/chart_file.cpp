// SPDX-License-Identifier: GPL-2.0-or-later
// Any request the writer can be given makes a well-formed chart: the title block with the
// texts as given, the explanation and the column head, then exactly one row per chart day
// in its columns (labels, "| ", a 21-character graph with the centre line, " | ", the date
// as "%02d/%02d/%02d"), with the page heads after 45 rows and then every 61. The dates cover
// the program's 16-bit model, the day index all of its type; see below for the row count.
#include "quorvel/chart_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kHead =
    "  _____________CRITICAL DAYS_____________  ----------0++++++++++   MM/DD/YY";

void require(bool holds) {
  if (!holds) std::abort();
}

bool is_label(std::string_view text, std::string_view capital, std::string_view lower) {
  return text == capital || text == lower || text == "             ";
}

// One "%02d" field: an optional minus, then digits, at least two characters in all, and
// no zero padding beyond two places.
bool is_number_field(std::string_view field) {
  if (field.size() < 2) return false;
  std::size_t digits_at = field[0] == '-' ? 1 : 0;
  if (digits_at == field.size()) return false;
  for (std::size_t i = digits_at; i < field.size(); ++i)
    if (field[i] < '0' || field[i] > '9') return false;
  return field.size() == 2 || field[digits_at] != '0';
}

void check_row(std::string_view row) {
  require(row.size() >= 75);
  require(row.substr(0, 2) == "  ");
  require(is_label(row.substr(2, 13), "PHYSICAL     ", "physical     "));
  require(is_label(row.substr(15, 13), "INTELLECTUAL ", "intellectual "));
  require(is_label(row.substr(28, 13), "EMOTIONAL    ", "emotional    "));
  require(row.substr(41, 2) == "| ");
  std::string_view graph = row.substr(43, 21);
  require(graph.find_first_not_of(" EPI*+") == std::string_view::npos);
  require(graph[10] == '+' || graph[10] == '*');
  require(graph.find('+') == std::string_view::npos || graph.find('+') == 10);
  require(graph.find_first_of("E*") != std::string_view::npos);
  require(row.substr(64, 3) == " | ");
  std::string_view date = row.substr(67);
  std::size_t first_slash = date.find('/');
  std::size_t second_slash = date.find('/', first_slash + 1);
  require(second_slash != std::string_view::npos && date.find('/', second_slash + 1) == date.npos);
  require(is_number_field(date.substr(0, first_slash)));
  require(is_number_field(date.substr(first_slash + 1, second_slash - first_slash - 1)));
  require(is_number_field(date.substr(second_slash + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  FuzzedDataProvider given(data, size);
  ChartRequest request;
  request.first_day.month = given.ConsumeIntegral<std::int16_t>();
  request.first_day.day = given.ConsumeIntegral<std::int16_t>();
  request.first_day.year = given.ConsumeIntegral<std::int16_t>();
  // Any count of the type up to 120 rows (two page heads): longer charts only repeat the
  // same loop at a high cost per run, and the longest one is a unit test of its own.
  request.day_total = given.ConsumeIntegralInRange<std::int16_t>(INT16_MIN, 120);
  request.first_index = given.ConsumeIntegral<DayCount>();
  request.name_text = given.ConsumeRandomLengthString(64);
  request.birth_text = given.ConsumeRandomLengthString(16);
  request.first_text = given.ConsumeRandomLengthString(16);
  request.last_text = given.ConsumeRandomLengthString(16);

  const std::string text = chart_text(request);
  const std::string title = "\r\n\r\n  Biorhythm Chart for " + request.name_text +
                            "\r\n\r\n  Born: " + request.birth_text + "\r\n  Chart from " +
                            request.first_text + " to " + request.last_text + "\r\n\r\n";
  require(text.starts_with(title));

  // Past the title block every line is known: 7 of explanation, then empty lines, heads
  // and rows.
  std::string_view rest = std::string_view(text).substr(title.size());
  int line = 0;
  int rows = 0;
  int rows_on_page = 0;
  int empty_run = 0;
  bool first_row = true;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    require(end != std::string_view::npos);  // every line ends in CR LF
    std::string_view content = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (line++ < 7) {
      require(content.starts_with("  ") && content.size() <= 80);
    } else if (content.empty()) {
      ++empty_run;
    } else if (content == kHead) {
      // Two empty lines before the first head, four before every later one.
      require(empty_run == (rows == 0 && rows_on_page == 0 ? 2 : 4));
      require(rows == 0 || rows_on_page == (rows == 45 ? 45 : 61));
      rows_on_page = 0;
      empty_run = 0;
    } else {
      require(empty_run == 0);
      check_row(content);
      if (first_row) {
        char date[40];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", request.first_day.month,
                      request.first_day.day, request.first_day.year);
        require(content.substr(67) == date);
        first_row = false;
      }
      ++rows;
      ++rows_on_page;
    }
  }
  require(rows == (request.day_total > 0 ? request.day_total : 0));
  return 0;
}
