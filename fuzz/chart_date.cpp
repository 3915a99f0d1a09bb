// Any typed text is a safe date answer: only its first 8 positions count, the separators
// at positions 3 and 6 are not looked at, each piece reads within -9..99, and an accepted
// date is a real date of 1901..1999 that reads back the same from its "MM/DD/YY" text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quorvel/dates.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

bool within_pieces(int value) { return value >= -9 && value <= 99; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ChartDate date = read_chart_date(text);
  require(read_chart_date(std::string_view(text).substr(0, 8)) == date);
  std::string separators_changed = text;
  if (separators_changed.size() > 2) separators_changed[2] ^= 0x55;
  if (separators_changed.size() > 5) separators_changed[5] ^= 0x2a;
  require(read_chart_date(separators_changed) == date);
  require(within_pieces(date.month) && within_pieces(date.day) && within_pieces(date.year));

  if (check_chart_date(date) == DateCheck::Rejected) return 0;
  require(date.month >= 1 && date.month <= 12 && date.year >= 1 && date.year <= 99);
  const bool leap_day = date.month == 2 && date.day == 29 && date.year % 4 == 0;
  require(date.day >= 1 && (date.day <= days_in_month(date.month) || leap_day));
  char typed[16];
  std::snprintf(typed, sizeof typed, "%02d/%02d/%02d", date.month, date.day, date.year);
  require(read_chart_date(typed) == date);
  require(day_count(date, date) == (leap_day ? 1 : 0));
  return 0;
}
