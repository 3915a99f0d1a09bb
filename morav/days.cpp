// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/days.h"

#include <array>

namespace morav {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// floor(years x 365.25) for years >= 0, in whole numbers.
std::int32_t days_before_year(std::int32_t years) { return years * 365 + years / 4; }

}  // namespace

std::int16_t month_length(std::int16_t month, std::int16_t year) {
  if (month == 2) return year % 4 == 0 ? 29 : 28;
  const bool long_month = (month % 2 == 1 && month < 8) || (month % 2 == 0 && month > 7);
  return long_month && month >= 1 && month <= 12 ? 31 : 30;
}

Serial serial_day(std::int16_t month, std::int16_t day, std::int16_t year) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999) return 0;
  Serial n = days_before_year(year - 1) + day;
  for (std::int16_t m = 1; m < month; ++m) n += month_length(m, year);
  return n < 1 || n > kLastSerial ? 0 : n;
}

MonthDate serial_to_date(Serial serial) {
  if (serial < 1 || serial > kLastSerial + 1) return {};
  // floor(serial / 365.25) + 1, exactly.
  auto year = static_cast<std::int16_t>(serial * 4 / 1461 + 1);
  Serial day = serial - days_before_year(year - 1);
  std::int16_t month = 1;
  // The day of the year never exceeds the year's length, so the walk ends by December.
  while (month < 12 && day > month_length(month, year)) {
    day -= month_length(month, year);
    ++month;
  }
  if (day == 0) {
    // The last day of a leap year: the year above is one too far.
    month = 12;
    --year;
    day = month_length(12, year);
  }
  return {month, static_cast<std::int16_t>(day), year};
}

std::string_view month_name(int month) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace morav
