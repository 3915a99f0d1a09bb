// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace kavel {

namespace {

constexpr float kEpochYear = 1800;
constexpr int kDaysPerWeek = 7;
constexpr double kDaysPerYear = 365;

// Beyond this the float walk can no longer subtract a month from the remaining days.
constexpr double kExactLimit = 16777216.0;
constexpr int kMonthsPerLeapCycle = 48;

float stored(double value) { return to_single(value); }

std::string_view pick(float value, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (value == static_cast<float>(i + 1)) return names[i];
  }
  return names.back();
}

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kMonthAbbrevs = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday"};
constexpr std::array<std::string_view, 7> kWeekdayAbbrevs = {"Wed", "Thu", "Fri", "Sat",
                                                             "Sun", "Mon", "Tue"};

// The walk's month lengths repeat every 48 months, so whole blocks can be skipped in one
// step; only counts far beyond any real chart get here.
double leap_cycle_length(float month, float year) {
  double total = 0;
  for (int i = 0; i < kMonthsPerLeapCycle; ++i) {
    total += month_days(month, year);
    month += 1;
    if (month > kLastMonth) {
      month = 1;
      year += 1;
    }
  }
  return total;
}

// The walk's step to the next month from a finite month. Months before January hold no
// days; at or below -1 and within 2^24 every float step is exact, so those steps are
// taken at once. Further down a float step can stand still and the walk would never end;
// every float there is a whole number, so the walk goes on to -1 as whole steps would.
float next_month(float month) {
  if (month < -kExactLimit) return -1;
  if (month <= -2) {
    return stored(static_cast<double>(month) + (std::floor(-static_cast<double>(month)) - 1.0));
  }
  return stored(month + 1.0);
}

}  // namespace

float to_single(double value) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  // Halfway from the largest float to 2^128: from here on the nearest float is infinite.
  constexpr double kInfinityBoundary = kFloatMax + 0x1p103;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  const double magnitude = std::fabs(value);
  if (magnitude <= kFloatMax) return static_cast<float>(value);
  const float saturated = magnitude < kInfinityBoundary ? std::numeric_limits<float>::max()
                                                        : std::numeric_limits<float>::infinity();
  return value < 0 ? -saturated : saturated;
}

bool is_whole(double value) { return value == std::floor(value); }

int month_table_index(float month) {
  // The entry checks keep months in 0..12; the rest only guards the table itself, and
  // std::clamp would let a NaN through.
  if (std::isnan(month)) return 0;
  const double rounded = std::nearbyint(static_cast<double>(month));  // ties to even
  return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(kLastMonth)));
}

DayNumber day_number(float year, float month, float day) {
  const float x = stored(static_cast<double>(year) - kEpochYear);
  const float q4 = stored(std::floor(x / 4.0));
  const float q100 = stored(std::floor(q4 / 25.0));
  const float q400 = stored(std::floor((x + 200.0) / 400.0));
  const bool divisible_by_400 = x == 4.0 * q4 && x == 100.0 * q100 && x == 400.0 * q400 - 200.0;
  const float c = divisible_by_400 ? 1.0f : 0.0f;

  float n = stored(365.0 * x + (static_cast<double>(q4) - q100) + (static_cast<double>(q400) - c));
  n = stored(static_cast<double>(n) + kMonthStartTable[month_table_index(month)] +
             (static_cast<double>(day) - 1.0));
  if (month >= 3) n = stored(static_cast<double>(n) + c);
  if (is_whole(x / 4.0) && !is_whole(x / 100.0) && month <= 2) n = stored(n - 1.0);

  const float weekday =
      stored(n - kDaysPerWeek * std::floor(static_cast<double>(n) / kDaysPerWeek));
  return {n, weekday};
}

float days_lived(const CalendarDate& birth, const CalendarDate& chart_start) {
  const float birth_number = day_number(birth.year, birth.month, birth.day).day_number;
  const float start_number =
      day_number(chart_start.year, chart_start.month, chart_start.day).day_number;
  return stored(std::fabs(static_cast<double>(birth_number) - start_number));
}

float years_lived(float days) {
  return stored(std::floor(static_cast<double>(days) * 100.0 / kDaysPerYear) / 100.0);
}

float month_days(float month, float year) {
  float length = kMonthLengthTable[month_table_index(month)];
  if (month == 2 && is_whole(year / 4.0)) length += 1;
  return length;
}

CalendarDate chart_end_date(float month, float day, float year, float count) {
  float m = month;
  float r = stored(static_cast<double>(count) - 1.0 + day);
  float y = year;
  for (;;) {
    if (m > kLastMonth) {
      m = 1;
      y = stored(y + 1.0);
    }
    // An endless count has no last day to walk to.
    if (!std::isfinite(r)) return {m, r, y};
    const float length = month_days(m, y);
    if (r <= length) return {m, r, y};
    if (length > 0 && r >= kExactLimit) {
      const double block = leap_cycle_length(m, y);
      const double remainder = std::fmod(static_cast<double>(r), block) + block;
      y = stored(y + 4.0 * std::round((r - remainder) / block));
      r = stored(remainder);
      continue;
    }
    // A NaN month, and one endlessly far before January, never reach a month with days.
    if (!std::isfinite(m)) return {m, r, y};
    r = stored(static_cast<double>(r) - length);
    m = next_month(m);
  }
}

std::string_view month_name(float month) { return pick(month, kMonthNames); }
std::string_view month_abbrev(float month) { return pick(month, kMonthAbbrevs); }
std::string_view weekday_name(float weekday_number) { return pick(weekday_number, kWeekdayNames); }
std::string_view weekday_abbrev(float weekday_number) {
  return pick(weekday_number, kWeekdayAbbrevs);
}

}  // namespace kavel
