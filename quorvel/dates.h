// SPDX-License-Identifier: GPL-2.0-or-later
// Dates of quorvel: two-digit years 1..99 standing for 1901..1999, every year divisible by
// 4 a leap year. Day counts and day indexes are 32-bit, wide enough for any two dates the
// checks admit; remainders always lie in 0..N-1, also for negative day indexes.
#pragma once

#include <cstdint>
#include <string>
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

// Reads the whole text as month, day and year: one or two digits each, the year also as
// 1901..1999, one separator (any visible character but a digit) or blanks between them,
// blanks around. Text it cannot read whole, and so could mistake for another date, reads as
// {0, 0, 0}, which the check rejects.
ChartDate read_chart_date(std::string_view text);
DateCheck check_chart_date(ChartDate date);
// "MM/DD/YY", as the chart file shows a date.
std::string chart_date_text(ChartDate date);
// The blanks a date may have around its numbers.
bool is_date_blank(char c);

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
