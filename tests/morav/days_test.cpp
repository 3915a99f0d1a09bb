// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/days.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morav {
namespace {

// Checks day counting in both directions, from a date to its serial day and back, together with
// month lengths and names, each through a table of cases. Two rules run through the tables: each
// year divisible by 4 is a leap year, 1900 included, and bad input gives a fixed neutral result
// (0, a date of zeros, 30 days or an empty name). The two directions share rows such as 725826 for
// March 15 1988, so a change to one conversion has to be matched in the other.
struct SerialCase {
  std::int16_t month, day, year;
  Serial expected;
};

class SerialDayOf : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialDayOf, CountsFromFirstJanuaryOfYearOne) {
  const SerialCase c = GetParam();
  EXPECT_EQ(serial_day(c.month, c.day, c.year), c.expected)
      << c.month << "/" << c.day << "/" << c.year;
}

// Worked for March 15 1988: 1987 years of 365 days are 725255, the 496 leap days before 1988 make
// 725751, and 31 + 29 + 15 days give 725826. The day is checked against 31 and not against the
// month's length, so February 29 of year 3 lands on 790, the same as March 1.
INSTANTIATE_TEST_SUITE_P(
    Dates, SerialDayOf,
    testing::Values(SerialCase{1, 1, 1, 1}, SerialCase{12, 31, 1, 365}, SerialCase{1, 1, 2, 366},
                    SerialCase{2, 29, 4, 1155}, SerialCase{3, 1, 4, 1156},
                    SerialCase{12, 31, 4, 1461}, SerialCase{1, 1, 5, 1462},
                    SerialCase{3, 15, 1988, 725826}, SerialCase{5, 12, 1960, 715657},
                    SerialCase{7, 4, 1990, 726667}, SerialCase{12, 31, 9999, kLastSerial},
                    // A day up to 31 counts on into the next month.
                    SerialCase{2, 29, 3, 790}, SerialCase{3, 1, 3, 790},
                    // Anything outside the fields' ranges is no date.
                    SerialCase{13, 1, 1990, 0}, SerialCase{0, 1, 1990, 0},
                    SerialCase{-1, 1, 1990, 0}, SerialCase{1, 0, 1990, 0},
                    SerialCase{1, 32, 1990, 0}, SerialCase{1, 1, 0, 0}, SerialCase{1, 1, -1, 0},
                    SerialCase{1, 1, 10000, 0}, SerialCase{32767, 32767, 32767, 0},
                    SerialCase{-32768, -32768, -32768, 0}));

TEST(SerialDay, Year1900HasALeapDay) {
  // The difference is 2 because February 29 lies between; with the Gregorian century rule it would
  // be 1.
  EXPECT_EQ(serial_day(3, 1, 1900) - serial_day(2, 28, 1900), 2);
}

TEST(SerialDay, ThirtyFirstFebruaryIsSecondMarchInALeapYear) {
  // Both are day 62 of the year: 31 + 31 and 31 + 29 + 2.
  EXPECT_EQ(serial_day(2, 31, 1988), serial_day(3, 2, 1988));
}

struct LengthCase {
  std::int16_t month, year, expected;
};

class MonthLengthOf : public testing::TestWithParam<LengthCase> {};

TEST_P(MonthLengthOf, FollowsTheCalendarWithoutCenturyRule) {
  const LengthCase c = GetParam();
  EXPECT_EQ(month_length(c.month, c.year), c.expected) << c.month << "/" << c.year;
}

// A month outside 1 to 12 gives 30 and is not wrapped round: 14 does not become February with its
// 28 days.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthLengthOf,
    testing::Values(LengthCase{1, 1990, 31}, LengthCase{2, 1990, 28}, LengthCase{2, 1988, 29},
                    LengthCase{2, 1900, 29}, LengthCase{2, 2000, 29}, LengthCase{3, 1990, 31},
                    LengthCase{4, 1990, 30}, LengthCase{5, 1990, 31}, LengthCase{6, 1990, 30},
                    LengthCase{7, 1990, 31}, LengthCase{8, 1990, 31}, LengthCase{9, 1990, 30},
                    LengthCase{10, 1990, 31}, LengthCase{11, 1990, 30}, LengthCase{12, 1990, 31},
                    // Months that only bad input makes.
                    LengthCase{0, 1990, 30}, LengthCase{13, 1990, 30}, LengthCase{-1, 1990, 30},
                    LengthCase{-7, 1990, 30}, LengthCase{14, 1990, 30}));

struct DateCase {
  Serial serial;
  MonthDate expected;
};

class SerialToDateOf : public testing::TestWithParam<DateCase> {};

TEST_P(SerialToDateOf, GivesTheDateBack) {
  const DateCase c = GetParam();
  const MonthDate date = serial_to_date(c.serial);
  EXPECT_EQ(date, c.expected) << c.serial << " gave " << date.month << "/" << date.day << "/"
                              << date.year;
}

// The rows sit on the edges where a division by year length slips most easily: 1461 is still the
// last day of year 4 and 1462 the first of year 5. Serial 790 comes back as March 1, so a date
// that ran over its month does not return as it was entered. The upper limit differs from
// serial_day(): kLastSerial + 1 still reads as a date, while January 1 10000 has no serial.
INSTANTIATE_TEST_SUITE_P(
    Serials, SerialToDateOf,
    testing::Values(DateCase{1, {1, 1, 1}}, DateCase{365, {12, 31, 1}}, DateCase{366, {1, 1, 2}},
                    DateCase{790, {3, 1, 3}}, DateCase{1155, {2, 29, 4}}, DateCase{1156, {3, 1, 4}},
                    DateCase{1461, {12, 31, 4}}, DateCase{1462, {1, 1, 5}},
                    DateCase{725826, {3, 15, 1988}}, DateCase{726117, {12, 31, 1988}},
                    DateCase{715657, {5, 12, 1960}}, DateCase{726667, {7, 4, 1990}},
                    DateCase{kLastSerial, {12, 31, 9999}},
                    // One beyond the last valid day still reads, as the year after 9999.
                    DateCase{kLastSerial + 1, {1, 1, 10000}}, DateCase{kLastSerial + 2, {0, 0, 0}},
                    DateCase{0, {0, 0, 0}}, DateCase{-1, {0, 0, 0}}, DateCase{INT32_MIN, {0, 0, 0}},
                    DateCase{INT32_MAX, {0, 0, 0}}));

struct NameCase {
  int month;
  const char* expected;
};

class MonthNameOf : public testing::TestWithParam<NameCase> {};

TEST_P(MonthNameOf, IsEmptyOutsideTheYear) {
  const NameCase c = GetParam();
  EXPECT_EQ(month_name(c.month), c.expected) << c.month;
}

// The neighbours 0 and 13 guard both ends of the name list: an index slip by one would show there
// or at January and December.
INSTANTIATE_TEST_SUITE_P(Months, MonthNameOf,
                         testing::Values(NameCase{1, "January"}, NameCase{2, "February"},
                                         NameCase{9, "September"}, NameCase{12, "December"},
                                         NameCase{0, ""}, NameCase{13, ""}, NameCase{-1, ""}));

}  // namespace
}  // namespace morav
