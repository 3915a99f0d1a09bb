// Dates of quorvel: two-digit years 1..99 standing for 1901..1999, every year divisible by
// 4 a leap year. Day counts and day indexes are 32-bit, wide enough for any two dates the
// checks admit; remainders always lie in 0..N-1, also for negative day indexes.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

using DayCount = std::int32_t;

struct ChartDate {
  int month = 0;
  int day = 0;
  int year = 0;
  friend bool operator==(const ChartDate&, const ChartDate&) = default;
};

enum class DateCheck { Accepted, Rejected };

enum class Cycle { Physical, Emotional, Intellectual };

// Reads "MM/DD/YY" by position: positions 3 and 6 are ignored, nothing past 8 is read.
ChartDate read_chart_date(std::string_view text);
DateCheck check_chart_date(ChartDate date);

// February is always 28 here; the leap day is handled by the callers.
int days_in_month(int month);
bool is_leap_year(int year);

DayCount leap_days(ChartDate from, ChartDate to);
// For a `to` of 29 February the count is one more than the calendar difference, as the
// program has always counted it.
DayCount day_count(ChartDate from, ChartDate to);

int cycle_length(Cycle cycle);
int cycle_remainder(Cycle cycle, DayCount day_index);
int cycle_position(Cycle cycle, int remainder);
// 13 characters: the capital name, the lower-case name or spaces.
std::string_view cycle_label(Cycle cycle, int remainder);

}  // namespace quorvel
