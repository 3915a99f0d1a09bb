// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace kavel {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kTwoTo24 = 16777216.0f;

// Equal, or both NaN.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::string text(const CalendarDate& d) {
  std::ostringstream out;
  out << d.month << "/" << d.day << "/" << d.year;
  return out.str();
}

struct DayCase {
  float year, month, day;
  float expected_number;
  float expected_weekday;
};

class DayNumberOf : public testing::TestWithParam<DayCase> {};

TEST_P(DayNumberOf, CountsFromWednesdayFirstJanuary1800) {
  const DayCase c = GetParam();
  const DayNumber result = day_number(c.year, c.month, c.day);
  EXPECT_EQ(result.day_number, c.expected_number) << c.year << "-" << c.month << "-" << c.day;
  EXPECT_EQ(result.weekday_index, c.expected_weekday) << c.year << "-" << c.month << "-" << c.day;
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DayNumberOf,
    testing::Values(DayCase{1800, 1, 1, 0, 0}, DayCase{1799, 12, 31, -1, 6},
                    DayCase{1899, 12, 31, 36523, 4}, DayCase{1900, 1, 1, 36524, 5},
                    DayCase{1900, 2, 28, 36582, 0}, DayCase{1900, 3, 1, 36583, 1},
                    DayCase{1992, 2, 29, 70185, 3}, DayCase{1992, 3, 1, 70186, 4},
                    DayCase{2000, 1, 1, 73048, 3}, DayCase{2000, 2, 29, 73107, 6},
                    DayCase{2000, 3, 1, 73108, 0}, DayCase{1990, 3, 5, 69459, 5},
                    DayCase{2026, 12, 20, 82898, 4},
                    // A day beyond its month counts on into the next one.
                    DayCase{1990, 2, 31, 69457, 3}, DayCase{1990, 4, 31, 69516, 6},
                    // A month of 0.5 selects entry 0 and adds nothing for the month.
                    DayCase{1990, 0.5f, 1, 69396, 5},
                    // 2.5 uses February's entry, but passes neither the <= 2 nor the >= 3
                    // test: one day later than 1 February 1992 / the same in 2000.
                    DayCase{1992, 2.5f, 1, 70158, 4}, DayCase{2000, 2.5f, 1, 73079, 6}));

struct ExtremeDayCase {
  const char* what;
  float year, month, day;
  float expected_number;
  float expected_weekday;
};

class DayNumberBeyondTheCalendar : public testing::TestWithParam<ExtremeDayCase> {};

TEST_P(DayNumberBeyondTheCalendar, GivesWhatFloatArithmeticGives) {
  const ExtremeDayCase& c = GetParam();
  const DayNumber result = day_number(c.year, c.month, c.day);
  EXPECT_TRUE(same(result.day_number, c.expected_number)) << c.what << ": " << result.day_number;
  EXPECT_TRUE(same(result.weekday_index, c.expected_weekday))
      << c.what << ": " << result.weekday_index;
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, DayNumberBeyondTheCalendar,
    testing::Values(
        // 365 x 1E+38 is beyond the float range: the count is infinite, and an infinite
        // count has no place in the week.
        ExtremeDayCase{"year 1E+38", 1e38f, 1, 1, kInf, kNaN},
        ExtremeDayCase{"year -1E+38", -1e38f, 1, 1, -kInf, kNaN},
        ExtremeDayCase{"largest year", kFloatMax, 12, 31, kInf, kNaN},
        // An infinite year leaves Inf - Inf in the leap-day count.
        ExtremeDayCase{"infinite year", kInf, 3, 5, kNaN, kNaN},
        ExtremeDayCase{"NaN year", kNaN, 3, 5, kNaN, kNaN},
        ExtremeDayCase{"infinite day", 1990, 3, kInf, kInf, kNaN},
        ExtremeDayCase{"NaN day", 1990, 3, kNaN, kNaN, kNaN},
        // A NaN month selects entry 0 and is neither <= 2 nor >= 3: in the leap year 1992 it
        // counts one day after 1 January (a Wednesday).
        ExtremeDayCase{"NaN month", 1992, kNaN, 1, 70127, 1},
        // Months beyond the table take its last or first entry: 1 December 1990 is a
        // Saturday, 1 January 1990 (entry 0, nothing added) a Monday.
        ExtremeDayCase{"infinite month", 1990, kInf, 1, 69730, 3},
        ExtremeDayCase{"month 1E+30", 1990, 1e30f, 1, 69730, 3},
        ExtremeDayCase{"month -Inf", 1990, -kInf, 1, 69396, 5},
        ExtremeDayCase{"month -1E+30", 1990, -1e30f, 1, 69396, 5}));

TEST(DayNumber, StaysFiniteUpToTheEndOfTheFloatRange) {
  // 365.2425 days a year: a year of 9E+35 still has a day number (about 3.287E+38),
  // 1E+36 years do not.
  const float near_the_end = day_number(9e35f, 1, 1).day_number;
  EXPECT_TRUE(std::isfinite(near_the_end));
  EXPECT_NEAR(near_the_end / 3.2871825e38f, 1.0f, 1e-6f);
  EXPECT_EQ(day_number(1e36f, 1, 1).day_number, kInf);
}

TEST(ToSingle, RoundsToNearestAndOverflowsToInfinity) {
  EXPECT_EQ(to_single(1.5), 1.5f);
  EXPECT_EQ(to_single(0.1), 0.1f);
  EXPECT_EQ(to_single(-1e-50), -0.0f);
  EXPECT_EQ(to_single(kFloatMax), kFloatMax);
  // Below halfway to 2^128 the largest float is nearest; from halfway on, infinity.
  EXPECT_EQ(to_single(0x1.fffffe8p127), kFloatMax);
  EXPECT_EQ(to_single(-0x1.fffffe8p127), -kFloatMax);
  EXPECT_EQ(to_single(0x1.ffffffp127), kInf);
  EXPECT_EQ(to_single(1e39), kInf);
  EXPECT_EQ(to_single(-1e300), -kInf);
  EXPECT_EQ(to_single(std::numeric_limits<double>::infinity()), kInf);
  EXPECT_TRUE(std::isnan(to_single(std::numeric_limits<double>::quiet_NaN())));
}

TEST(MonthTableIndex, KeepsEveryMonthInsideTheTable) {
  EXPECT_EQ(month_table_index(kNaN), 0);
  EXPECT_EQ(month_table_index(-kNaN), 0);
  EXPECT_EQ(month_table_index(kInf), 12);
  EXPECT_EQ(month_table_index(-kInf), 0);
  EXPECT_EQ(month_table_index(1e30f), 12);
  EXPECT_EQ(month_table_index(-1e30f), 0);
  EXPECT_EQ(month_table_index(12.4f), 12);
  EXPECT_EQ(month_table_index(-0.4f), 0);
}

TEST(MonthTableIndex, RoundsHalvesToEven) {
  EXPECT_EQ(month_table_index(0.5f), 0);
  EXPECT_EQ(month_table_index(1.5f), 2);
  EXPECT_EQ(month_table_index(2.5f), 2);
  EXPECT_EQ(month_table_index(3.5f), 4);
  EXPECT_EQ(month_table_index(11.6f), 12);
}

struct EndCase {
  CalendarDate start;
  float count;
  CalendarDate expected;
};

class ChartEndDate : public testing::TestWithParam<EndCase> {};

TEST_P(ChartEndDate, WalksForwardWithTheWalkMonthLengths) {
  const EndCase c = GetParam();
  EXPECT_EQ(chart_end_date(c.start.month, c.start.day, c.start.year, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ChartEndDate,
    testing::Values(EndCase{{1, 10, 1990}, 60, {3, 10, 1990}},
                    EndCase{{12, 15, 1990}, 60, {2, 12, 1991}},
                    EndCase{{2, 1, 1992}, 29, {2, 29, 1992}},
                    EndCase{{2, 1, 1900}, 29, {2, 29, 1900}},  // the walk has no century rule
                    EndCase{{2, 1, 1991}, 29, {3, 1, 1991}}, EndCase{{7, 4, 1990}, 1, {7, 4, 1990}},
                    EndCase{{2, 31, 1990}, 1, {3, 3, 1990}},
                    EndCase{{12, 31, 1990}, 2, {1, 1, 1991}}));

TEST(ChartEndDate, FinishesForCountsBeyondTheExactRange) {
  for (const float count : {1e12f, 1e38f, kFloatMax}) {
    const CalendarDate end = chart_end_date(1, 1, 1990, count);
    EXPECT_GE(end.month, 1) << count;
    EXPECT_LE(end.month, 12) << count;
    EXPECT_GE(end.day, 1) << count;
    EXPECT_LE(end.day, 31) << count;
    EXPECT_GT(end.year, count / 366) << count;
    EXPECT_TRUE(std::isfinite(end.year)) << count;
  }
}

class ChartEndDateBeyondTheCalendar : public testing::TestWithParam<EndCase> {};

TEST_P(ChartEndDateBeyondTheCalendar, ReturnsForAnyValue) {
  const EndCase c = GetParam();
  const CalendarDate end = chart_end_date(c.start.month, c.start.day, c.start.year, c.count);
  EXPECT_TRUE(same(end.month, c.expected.month) && same(end.day, c.expected.day) &&
              same(end.year, c.expected.year))
      << "from " << text(c.start) << " count " << c.count << ": " << text(end);
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, ChartEndDateBeyondTheCalendar,
    testing::Values(
        // Months before January hold no days, however far below it: 60 days from the
        // 10th end on 10 March, as they do from 10 January.
        EndCase{{-kTwoTo24, 10, 1990}, 60, {3, 10, 1990}},
        EndCase{{-kTwoTo24 - 4, 10, 1990}, 60, {3, 10, 1990}},
        EndCase{{-1e30f, 10, 1990}, 60, {3, 10, 1990}},
        EndCase{{-kFloatMax, 10, 1990}, 60, {3, 10, 1990}},
        // Fractions are carried: -5.5 comes to 0.5 (no days either), then 1.5 and 2.5 take
        // February's entry (28 days each) and 3.5 April's.
        EndCase{{-5.5f, 10, 1990}, 60, {3.5f, 13, 1990}},
        // Past December the walk starts in January of the next year.
        EndCase{{kInf, 10, 1990}, 60, {3, 10, 1991}},
        // No end date: the walk stops where it starts.
        EndCase{{1, 10, 1990}, kInf, {1, kInf, 1990}},
        EndCase{{1, 10, 1990}, kNaN, {1, kNaN, 1990}},
        EndCase{{1, kInf, 1990}, 60, {1, kInf, 1990}},
        EndCase{{1, 10, 1990}, -kInf, {1, -kInf, 1990}},
        EndCase{{kNaN, 10, 1990}, 60, {kNaN, 69, 1990}},
        EndCase{{-kInf, 10, 1990}, 60, {-kInf, 69, 1990}},
        // Endless years still have months: every fourth year's February has 29 days.
        EndCase{{12, 15, kInf}, 60, {2, 12, kInf}}, EndCase{{12, 15, kNaN}, 60, {2, 12, kNaN}}));

TEST(MonthDays, TreatsOnlyExactlyTwoAsFebruary) {
  EXPECT_EQ(month_days(2, 1992), 29);
  EXPECT_EQ(month_days(2, 2100), 29);
  EXPECT_EQ(month_days(2, 1991), 28);
  EXPECT_EQ(month_days(2.4f, 1992), 28);
  EXPECT_EQ(month_days(4, 1992), 30);
}

TEST(YearsLived, CutsToTwoDecimals) {
  EXPECT_EQ(years_lived(10000), 27.39f);
  EXPECT_EQ(years_lived(365), 1.0f);
  EXPECT_EQ(years_lived(364), 0.99f);
  EXPECT_EQ(years_lived(0), 0.0f);
}

TEST(YearsLived, FollowsTheDaysBeyondTheFloatRange) {
  EXPECT_EQ(years_lived(kInf), kInf);
  EXPECT_TRUE(std::isnan(years_lived(kNaN)));
  EXPECT_NEAR(years_lived(kFloatMax) / 9.322803e35f, 1.0f, 1e-6f);
}

TEST(DaysLived, IsInfiniteOrNaNBeyondTheFloatRange) {
  const CalendarDate ordinary{1, 10, 1990};
  EXPECT_EQ(days_lived({1, 1, 1e38f}, ordinary), kInf);
  EXPECT_EQ(days_lived(ordinary, {1, 1, 1e38f}), kInf);
  EXPECT_EQ(days_lived({1, 1, 9e35f}, {1, 1, -9e35f}), kInf);  // each finite, the gap not
  // Two infinite day numbers leave nothing to subtract.
  EXPECT_TRUE(std::isnan(days_lived({1, 1, 1e38f}, {3, 5, 1e38f})));
}

TEST(DaysLived, IgnoresTheOrderOfTheDates) {
  const CalendarDate birth{3, 5, 1990};
  const CalendarDate start{1, 10, 1990};
  EXPECT_EQ(days_lived(birth, start), 54);
  EXPECT_EQ(days_lived(start, birth), 54);
  EXPECT_EQ(days_lived(birth, birth), 0);
}

struct NameCase {
  float argument;
  std::string_view name;
  std::string_view abbrev;
};

class MonthNameOf : public testing::TestWithParam<NameCase> {};
TEST_P(MonthNameOf, MatchesExactValuesAndFallsBackToDecember) {
  EXPECT_EQ(month_name(GetParam().argument), GetParam().name);
  EXPECT_EQ(month_abbrev(GetParam().argument), GetParam().abbrev);
}
INSTANTIATE_TEST_SUITE_P(
    Months, MonthNameOf,
    testing::Values(NameCase{1, "January", "Jan"}, NameCase{3, "March", "Mar"},
                    NameCase{11, "November", "Nov"}, NameCase{12, "December", "Dec"},
                    NameCase{13, "December", "Dec"}, NameCase{0.5f, "December", "Dec"},
                    NameCase{2.5f, "December", "Dec"}, NameCase{kNaN, "December", "Dec"},
                    NameCase{-kInf, "December", "Dec"}));

class WeekdayNameOf : public testing::TestWithParam<NameCase> {};
TEST_P(WeekdayNameOf, MatchesExactValuesAndFallsBackToTuesday) {
  EXPECT_EQ(weekday_name(GetParam().argument), GetParam().name);
  EXPECT_EQ(weekday_abbrev(GetParam().argument), GetParam().abbrev);
}
INSTANTIATE_TEST_SUITE_P(
    Weekdays, WeekdayNameOf,
    testing::Values(NameCase{1, "Wednesday", "Wed"}, NameCase{2, "Thursday", "Thu"},
                    NameCase{6, "Monday", "Mon"}, NameCase{7, "Tuesday", "Tue"},
                    NameCase{0, "Tuesday", "Tue"}, NameCase{3.5f, "Tuesday", "Tue"},
                    NameCase{kNaN, "Tuesday", "Tue"}, NameCase{kInf, "Tuesday", "Tue"}));

}  // namespace
}  // namespace kavel
