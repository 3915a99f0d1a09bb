#include "kavel/calendar.h"

#include <gtest/gtest.h>

namespace kavel {
namespace {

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
  const CalendarDate end = chart_end_date(1, 1, 1990, 1e12f);
  EXPECT_GE(end.month, 1);
  EXPECT_LE(end.month, 12);
  EXPECT_GE(end.day, 1);
  EXPECT_LE(end.day, 31);
  EXPECT_GT(end.year, 1e9f);
}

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
INSTANTIATE_TEST_SUITE_P(Months, MonthNameOf,
                         testing::Values(NameCase{1, "January", "Jan"}, NameCase{3, "March", "Mar"},
                                         NameCase{11, "November", "Nov"},
                                         NameCase{12, "December", "Dec"},
                                         NameCase{13, "December", "Dec"},
                                         NameCase{0.5f, "December", "Dec"},
                                         NameCase{2.5f, "December", "Dec"}));

class WeekdayNameOf : public testing::TestWithParam<NameCase> {};
TEST_P(WeekdayNameOf, MatchesExactValuesAndFallsBackToTuesday) {
  EXPECT_EQ(weekday_name(GetParam().argument), GetParam().name);
  EXPECT_EQ(weekday_abbrev(GetParam().argument), GetParam().abbrev);
}
INSTANTIATE_TEST_SUITE_P(
    Weekdays, WeekdayNameOf,
    testing::Values(NameCase{1, "Wednesday", "Wed"}, NameCase{2, "Thursday", "Thu"},
                    NameCase{6, "Monday", "Mon"}, NameCase{7, "Tuesday", "Tue"},
                    NameCase{0, "Tuesday", "Tue"}, NameCase{3.5f, "Tuesday", "Tue"}));

}  // namespace
}  // namespace kavel
