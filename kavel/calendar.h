// SPDX-License-Identifier: GPL-2.0-or-later
// Calendar arithmetic on single-precision values: day numbers counted from Wednesday
// 1 January 1800 (proleptic Gregorian), the month walk of the charts, and names.
// Invariants: every stored result is a float; intermediates may be wider. Month values
// select table entries by rounding half to even; whole-number inputs give exact whole
// results while day numbers stay below 2^24 in magnitude. Every function is defined and
// returns for any float: a result beyond the float range is infinite, as float arithmetic
// gives it, and chart_end_date stops where it stands when no end date exists.
#pragma once

#include <array>
#include <string_view>

namespace kavel {

inline constexpr int kLastMonth = 12;

inline constexpr std::array<float, 13> kMonthStartTable = {0,   0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};
inline constexpr std::array<float, 13> kMonthLengthTable = {0,  31, 28, 31, 30, 31, 30,
                                                            31, 31, 30, 31, 30, 31};

// A double stored as a float: rounded to nearest as the conversion rounds, but defined for
// every double; beyond the float range it is infinite, and a NaN stays a NaN.
float to_single(double value);

// The table entry a month value selects: round half to even, kept within 0..12; a NaN
// month selects entry 0, as a month below the table does.
int month_table_index(float month);

struct DayNumber {
  float day_number = 0;
  float weekday_index = 0;  // 0 = Wednesday ... 6 = Tuesday
};

struct CalendarDate {
  float month = 0;
  float day = 0;
  float year = 0;
  bool operator==(const CalendarDate&) const = default;
};

DayNumber day_number(float year, float month, float day);
float days_lived(const CalendarDate& birth, const CalendarDate& chart_start);
float years_lived(float days);

// Month length of the walks: February has 29 days whenever year / 4 is whole.
float month_days(float month, float year);
// The count-th day from the given date. Months before January hold no days, however far
// below it they lie. An infinite or NaN remaining count, a NaN month and a month of -Inf
// have no end date: the walk returns the month, remaining days and year it stands at.
CalendarDate chart_end_date(float month, float day, float year, float count);

std::string_view month_name(float month);
std::string_view month_abbrev(float month);
std::string_view weekday_name(float weekday_number);  // weekday_index + 1
std::string_view weekday_abbrev(float weekday_number);

// True when the value is a whole number.
bool is_whole(double value);

}  // namespace kavel
