// SPDX-License-Identifier: GPL-2.0-or-later
// Any typed text is a safe date answer: a date is charted only from text whose numbers are
// exactly its month, day and year (two digits or 1901..1999), in that order, with no control
// characters but blanks; it is a real date of 1901..1999 that reads back the same from its
// "MM/DD/YY" text and from its plainest spelling with a full year.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "quorvel/dates.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numbers of the text in order, each at most 5 digits' worth (more stands for 99999).
std::vector<long> numbers_in(const std::string& text) {
  std::vector<long> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    long value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i)
      value = value > 9999 ? 99999 : value * 10 + (text[i] - '0');
    numbers.push_back(value);
  }
  return numbers;
}

bool has_control_but_blanks(const std::string& text) {
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if ((code < ' ' || code == 0x7f) && !quorvel::is_date_blank(c)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ChartDate date = read_chart_date(text);
  require(date.month >= 0 && date.month <= 99 && date.day >= 0 && date.day <= 99 &&
          date.year >= 0 && date.year <= 99);

  if (check_chart_date(date) == DateCheck::Rejected) return 0;
  require(date.month >= 1 && date.month <= 12 && date.year >= 1 && date.year <= 99);
  const bool leap_day = date.month == 2 && date.day == 29 && date.year % 4 == 0;
  require(date.day >= 1 && (date.day <= days_in_month(date.month) || leap_day));
  const std::vector<long> numbers = numbers_in(text);
  require(numbers.size() == 3 && numbers[0] == date.month && numbers[1] == date.day &&
          (numbers[2] == date.year || numbers[2] == 1900 + date.year));
  require(!has_control_but_blanks(text));
  require(read_chart_date(chart_date_text(date)) == date);
  char plain[32];
  std::snprintf(plain, sizeof plain, "%d/%d/%d", date.month, date.day, 1900 + date.year);
  require(read_chart_date(plain) == date);
  require(day_count(date, date) == (leap_day ? 1 : 0));
  return 0;
}
