// SPDX-License-Identifier: GPL-2.0-or-later
// morav's day counting: 1 January of year 1 is serial day 1, every year divisible by 4 is a
// leap year (no century rule). Valid serial days are 1..kLastSerial; 0 stands for no date.
// Calendar fields are 16-bit, serial days 32-bit; nothing here overflows for any argument.
#pragma once

#include <cstdint>
#include <string_view>

namespace morav {

using Serial = std::int32_t;

inline constexpr Serial kLastSerial = 3652134;  // 31 December 9999

struct MonthDate {
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;
  friend bool operator==(const MonthDate&, const MonthDate&) = default;
};

// 0 unless 1 <= month <= 12, 1 <= day <= 31 and 1 <= year <= 9999; a day beyond its month
// counts on into the next one (31 February is 2 or 3 March).
Serial serial_day(std::int16_t month, std::int16_t day, std::int16_t year);

// 28..31; a month outside 1..12 gives 30.
std::int16_t month_length(std::int16_t month, std::int16_t year);

// The date of a serial day; all 0 outside 1..kLastSerial + 1 (one beyond reads 1/1/10000).
MonthDate serial_to_date(Serial serial);

// "January".."December" for 1..12; an empty text for any other month, so no caller can
// index past the table.
std::string_view month_name(int month);

}  // namespace morav
