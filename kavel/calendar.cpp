#include "kavel/calendar.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kavel {

namespace {

constexpr float kEpochYear = 1800;
constexpr int kDaysPerWeek = 7;
constexpr double kDaysPerYear = 365;
constexpr int kLastMonth = 12;

// Beyond this the float walk can no longer subtract a month from the remaining days.
constexpr double kExactLimit = 16777216.0;
constexpr int kMonthsPerLeapCycle = 48;

float stored(double value) { return static_cast<float>(value); }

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

}  // namespace

bool is_whole(double value) { return value == std::floor(value); }

int month_table_index(float month) {
  const double rounded = std::nearbyint(static_cast<double>(month));  // ties to even
  // The entry checks keep months in 0..12; the clamp only guards the table itself.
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
    if (r >= kExactLimit) {
      const double block = leap_cycle_length(m, y);
      const double remainder = std::fmod(static_cast<double>(r), block) + block;
      y = stored(y + 4.0 * std::round((r - remainder) / block));
      r = stored(remainder);
    }
    const float length = month_days(m, y);
    if (r <= length) return {m, r, y};
    r = stored(static_cast<double>(r) - length);
    m = stored(m + 1.0);
  }
}

std::string_view month_name(float month) { return pick(month, kMonthNames); }
std::string_view month_abbrev(float month) { return pick(month, kMonthAbbrevs); }
std::string_view weekday_name(float weekday_number) { return pick(weekday_number, kWeekdayNames); }
std::string_view weekday_abbrev(float weekday_number) {
  return pick(weekday_number, kWeekdayAbbrevs);
}

}  // namespace kavel
