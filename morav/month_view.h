// SPDX-License-Identifier: GPL-2.0-or-later
// What morav shows, from the birthday entry to the end of the month chart. birth_serial is
// 0 for a birthday that is no valid date; month_start is the serial day of the first day of
// view_month in view_year. view_month stays 1..12 while navigation keeps it valid.
#pragma once

#include <cstdint>

namespace morav {

struct MonthView {
  std::int32_t birth_serial = 0;
  std::int32_t month_start = 0;
  std::int16_t view_month = 0;
  std::int16_t view_year = 0;
  friend bool operator==(const MonthView&, const MonthView&) = default;
};

}  // namespace morav
