// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Checks the path from typed text to a cycle's label: read_chart_date parses, check_chart_date
// accepts or rejects, day_count gives the day index, and cycle_remainder reduces it to the number
// that cycle_position and cycle_label look up. Most tests are tables of cases run through one
// parameterised body, and two sweeps cover what the tables leave out. This printer stands outside
// the unnamed namespace because googletest finds it through ChartDate's own namespace; without it
// a failure would show raw bytes.
void PrintTo(const ChartDate& date, std::ostream* os) {
  *os << date.month << "/" << date.day << "/" << date.year;
}

namespace {

// Has the same optional type as date_charted's result, so a table entry for a refused date
// compares directly with it.
constexpr std::optional<ChartDate> kRejected = std::nullopt;

struct TypedDate {
  const char* typed;
  std::optional<ChartDate> charted;
};

// Names a case by its typed text alone. PrintToString escapes control characters, so the cases
// with \x1b do not send an escape sequence to the terminal.
void PrintTo(const TypedDate& c, std::ostream* os) { *os << ::testing::PrintToString(c.typed); }

// read_chart_date returns a ChartDate for every text and has no failure result of its own.
// Unreadable text therefore has to come out as a date that check_chart_date rejects, and this
// helper tests the two as a pair.
std::optional<ChartDate> date_charted(std::string_view typed) {
  ChartDate date = read_chart_date(typed);
  if (check_chart_date(date) == DateCheck::Rejected) return kRejected;
  return date;
}

class TypedDates : public ::testing::TestWithParam<TypedDate> {};

TEST_P(TypedDates, ChartTheDateTypedOrNone) {
  EXPECT_EQ(date_charted(GetParam().typed), GetParam().charted);
}

// The rules these cases fix: month and day take one or two digits, the year one, two or four;
// blanks around a number and a plus sign are allowed, a minus sign is not. A four-digit year must
// lie in 1901 to 1999 and loses its century, so 1961 gives 61 while 1900, 2000 and 0061 are
// refused. Three-digit numbers and text left over after the year are refused too.
INSTANTIATE_TEST_SUITE_P(
    Answers, TypedDates,
    ::testing::Values(
        // Valid dates and dates out of range.
        TypedDate{"01/05/90", ChartDate{1, 5, 90}}, TypedDate{"02/29/88", ChartDate{2, 29, 88}},
        TypedDate{"02/29/87", kRejected}, TypedDate{"04/31/88", kRejected},
        TypedDate{"12/31/99", ChartDate{12, 31, 99}}, TypedDate{"01/01/00", kRejected},
        TypedDate{"01/01/01", ChartDate{1, 1, 1}}, TypedDate{"13/01/90", kRejected},
        TypedDate{"00/01/90", kRejected}, TypedDate{"01/32/90", kRejected},
        TypedDate{"02/28/87", ChartDate{2, 28, 87}}, TypedDate{"02/30/88", kRejected},
        // Other spellings of one plain date.
        TypedDate{" 1/ 5/90", ChartDate{1, 5, 90}}, TypedDate{"01-05-90", ChartDate{1, 5, 90}},
        TypedDate{"01.05.90", ChartDate{1, 5, 90}}, TypedDate{"01 05 90", ChartDate{1, 5, 90}},
        TypedDate{"1 /5 /90", ChartDate{1, 5, 90}}, TypedDate{"\t1/05/90", ChartDate{1, 5, 90}},
        TypedDate{"+1/+5/90", ChartDate{1, 5, 90}}, TypedDate{"01/05/90  ", ChartDate{1, 5, 90}},
        TypedDate{"01/05/9", ChartDate{1, 5, 9}},
        // One-digit months and days, four-digit years.
        TypedDate{"1/5/90", ChartDate{1, 5, 90}}, TypedDate{"3/04/61", ChartDate{3, 4, 61}},
        TypedDate{"03/4/61", ChartDate{3, 4, 61}}, TypedDate{"03/04/1961", ChartDate{3, 4, 61}},
        TypedDate{"3/4/1961", ChartDate{3, 4, 61}}, TypedDate{"12/31/1999", ChartDate{12, 31, 99}},
        TypedDate{"01/01/1901", ChartDate{1, 1, 1}}, TypedDate{"01/01/1900", kRejected},
        TypedDate{"01/01/2000", kRejected}, TypedDate{"03/04/0061", kRejected},
        TypedDate{"02/29/1988", ChartDate{2, 29, 88}}, TypedDate{"02/29/1987", kRejected},
        // Text that is not a whole date, though it begins like one.
        TypedDate{"03/04/61xyz", kRejected}, TypedDate{"03/04/61\x1b[D", kRejected},
        TypedDate{"03/0\x1b[D4/61", kRejected}, TypedDate{"03/04/196", kRejected},
        TypedDate{"01/05/901", kRejected}, TypedDate{"003/04/61", kRejected},
        TypedDate{"03/004/61", kRejected}, TypedDate{"03//04/61", kRejected},
        TypedDate{"03/04/61/", kRejected}, TypedDate{"03/04", kRejected},
        TypedDate{"030461", kRejected}, TypedDate{"1x/5x/9x", kRejected},
        TypedDate{"+1/-5/90", kRejected}, TypedDate{"-1/05/90", kRejected},
        TypedDate{"ab/cd/ef", kRejected}, TypedDate{"", kRejected}, TypedDate{"   ", kRejected}));

TEST(DaysInMonth, FebruaryIsAlways28AndOtherNumbersHaveNoDays) {
  // Indexed by month, with 0 and 13 added to cover the numbers just outside the year. The 28 for
  // February holds for leap years as well, so the check that accepts 02/29/88 has to allow for the
  // extra day itself.
  const int expected[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
  for (int month = 0; month <= 13; ++month)
    EXPECT_EQ(days_in_month(month), expected[month]) << month;
  EXPECT_EQ(days_in_month(-1), 0);
}

// The days are signed: negative when the second date is the earlier one.
struct DayCountCase {
  const char* from;
  const char* to;
  DayCount days;
};

void PrintTo(const DayCountCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class DayCounts : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(DayCounts, CountTheDaysBetweenTwoDates) {
  const DayCountCase& c = GetParam();
  // Dates go in without check_chart_date, so the tables must hold only valid ones.
  EXPECT_EQ(day_count(read_chart_date(c.from), read_chart_date(c.to)), c.days);
}

// The first case by hand: 30 years of 365 days are 10950, January and February add 59, and the 8
// leap days from 1960 to 1988 bring it to 11017. A span that ends on a 29 February counts one day
// more than the calendar, so that day counted to itself gives 1 and 02/25/87 to 02/29/88 gives 370
// instead of 369.
INSTANTIATE_TEST_SUITE_P(Examples, DayCounts,
                         ::testing::Values(DayCountCase{"01/01/60", "03/01/90", 11017},
                                           DayCountCase{"01/15/90", "03/01/90", 45},
                                           DayCountCase{"02/25/87", "02/29/88", 370},
                                           DayCountCase{"02/29/88", "02/29/88", 1},
                                           DayCountCase{"03/01/90", "03/01/90", 0},
                                           DayCountCase{"02/28/88", "03/01/88", 2},
                                           DayCountCase{"02/29/88", "03/01/88", 1},
                                           // Wider apart than 16 bits can hold.
                                           DayCountCase{"01/01/01", "12/31/99", 36158},
                                           // Backwards: the negative of the count forwards.
                                           DayCountCase{"03/01/90", "01/01/60", -11017},
                                           DayCountCase{"01/01/90", "01/01/60", -10958},
                                           DayCountCase{"03/01/88", "01/15/88", -46},
                                           DayCountCase{"02/29/88", "02/01/88", -28},
                                           DayCountCase{"12/31/99", "01/01/01", -36158}));

// In every case the first date is not later than the second; leap_days is tested in that order
// only.
struct LeapDayCase {
  const char* from;
  const char* to;
  DayCount leap_days;
};

void PrintTo(const LeapDayCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class LeapDayCounts : public ::testing::TestWithParam<LeapDayCase> {};

TEST_P(LeapDayCounts, CountTheYearsDivisibleByFourLessTheLeapDaysOutsideTheSpan) {
  const LeapDayCase& c = GetParam();
  // For 03/01/88 to 03/01/92 the years 88 and 92 give 2, and the start after 29 February 88 takes
  // one away, leaving 1.
  EXPECT_EQ(leap_days(read_chart_date(c.from), read_chart_date(c.to)), c.leap_days);
}

// Worked by hand: the years y1..y2 divisible by 4, less one when the span ends before the
// 29 February of its last year, less one when it starts after that of its first year.
INSTANTIATE_TEST_SUITE_P(
    DatesInOrder, LeapDayCounts,
    ::testing::Values(
        LeapDayCase{"01/01/60", "03/01/90", 8},   // 60, 64, ..., 88
        LeapDayCase{"01/01/01", "12/31/99", 24},  // 4, 8, ..., 96
        LeapDayCase{"02/25/87", "02/29/88", 1}, LeapDayCase{"02/29/88", "02/29/88", 1},
        LeapDayCase{"01/15/88", "02/28/88", 0}, LeapDayCase{"01/15/88", "01/20/88", 0},
        LeapDayCase{"03/01/88", "12/31/88", 0}, LeapDayCase{"02/28/88", "03/01/88", 1},
        LeapDayCase{"03/01/88", "03/01/92", 1},  // only 92
        LeapDayCase{"01/01/60", "01/01/60", 0}, LeapDayCase{"05/17/61", "05/17/63", 0}));

// Tries five days in each month of twelve years and lets check_chart_date drop those that do not
// exist, such as 02/29/87 or 04/31. The years include both ends of the range, 1 and 99, and
// neighbours of leap years. 652 dates remain, so the sweep below compares 425104 pairs.
std::vector<ChartDate> sample_dates() {
  std::vector<ChartDate> dates;
  for (int year : {1, 3, 4, 5, 59, 60, 61, 87, 88, 89, 96, 99})
    for (int month = 1; month <= 12; ++month)
      for (int day : {1, 15, 28, 29, 31})
        if (check_chart_date({month, day, year}) == DateCheck::Accepted)
          dates.push_back({month, day, year});
  return dates;
}

TEST(DayCount, IsTheCalendarDifferenceInBothDirectionsExceptTowardsA29February) {
  using namespace std::chrono;
  // Uses the standard calendar as an independent reference. Years 1 to 99 stand for 1901 to 1999,
  // where every year divisible by 4 is a leap year, so the simple rule and the Gregorian one
  // agree.
  auto calendar_day = [](ChartDate date) {
    return sys_days{year{1900 + date.year} / month{static_cast<unsigned>(date.month)} /
                    day{static_cast<unsigned>(date.day)}};
  };
  std::vector<ChartDate> dates = sample_dates();
  for (ChartDate from : dates)
    for (ChartDate to : dates) {
      DayCount calendar = static_cast<DayCount>((calendar_day(to) - calendar_day(from)).count());
      // Depends on the second date alone; a span that starts on a 29 February matches the
      // calendar.
      DayCount extra = to.month == 2 && to.day == 29 ? 1 : 0;
      // Stops at the first mismatch, as one wrong rule could fail thousands of pairs.
      ASSERT_EQ(day_count(from, to), calendar + extra)
          << from.month << "/" << from.day << "/" << from.year << " to " << to.month << "/"
          << to.day << "/" << to.year;
    }
}

// Positions run from -10 to 10 and are offsets from the centre of the chart's 21-column graph.
struct PositionCase {
  Cycle cycle;
  int remainder;
  int position;
};

class Positions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Positions, ComeFromTheFixedTables) {
  const PositionCase& c = GetParam();
  // The half-way crossing differs by cycle: emotional is at 0 on remainder 14 and intellectual on
  // 16, but physical steps from 2 on remainder 11 to -2 on 12 without a day at 0.
  EXPECT_EQ(cycle_position(c.cycle, c.remainder), c.position);
}

// The start, the highest and lowest days and the mid-period crossing of each cycle, and the
// remainders of the example rows (day index 11017: physical 0, emotional 13, intellectual 28).
INSTANTIATE_TEST_SUITE_P(
    Cycles, Positions,
    ::testing::Values(
        PositionCase{Cycle::Physical, 0, 0}, PositionCase{Cycle::Physical, 6, 10},
        PositionCase{Cycle::Physical, 11, 2}, PositionCase{Cycle::Physical, 12, -2},
        PositionCase{Cycle::Physical, 17, -10}, PositionCase{Cycle::Physical, 22, -2},
        PositionCase{Cycle::Emotional, 0, 0}, PositionCase{Cycle::Emotional, 7, 10},
        PositionCase{Cycle::Emotional, 13, 2}, PositionCase{Cycle::Emotional, 14, 0},
        PositionCase{Cycle::Emotional, 21, -10}, PositionCase{Cycle::Emotional, 27, -2},
        PositionCase{Cycle::Intellectual, 0, 0}, PositionCase{Cycle::Intellectual, 8, 10},
        PositionCase{Cycle::Intellectual, 16, 0}, PositionCase{Cycle::Intellectual, 24, -10},
        PositionCase{Cycle::Intellectual, 25, -10}, PositionCase{Cycle::Intellectual, 28, -8},
        PositionCase{Cycle::Intellectual, 32, -1}));

// The expected remainder lies from 0 to one less than the cycle's length, whatever the sign of the
// day index.
struct RemainderCase {
  Cycle cycle;
  DayCount day_index;
  int remainder;
};

class Remainders : public ::testing::TestWithParam<RemainderCase> {};

TEST_P(Remainders, LieWithinTheCycleAlsoBeforeTheBirthDay) {
  const RemainderCase& c = GetParam();
  // The % operator alone gives -1 for -1 % 23, which could not index a table. The day before the
  // birth must count as the last day of the cycle before it, remainder 22.
  EXPECT_EQ(cycle_remainder(c.cycle, c.day_index), c.remainder);
}

// -36523 = -1588 * 23 + 1 = -1305 * 28 + 17 = -1107 * 33 + 8.
INSTANTIATE_TEST_SUITE_P(
    Cycles, Remainders,
    ::testing::Values(
        RemainderCase{Cycle::Physical, 0, 0}, RemainderCase{Cycle::Physical, 11017, 0},
        RemainderCase{Cycle::Physical, 26, 3}, RemainderCase{Cycle::Physical, -1, 22},
        RemainderCase{Cycle::Physical, -23, 0}, RemainderCase{Cycle::Physical, -36523, 1},
        RemainderCase{Cycle::Emotional, 11017, 13}, RemainderCase{Cycle::Emotional, -1, 27},
        RemainderCase{Cycle::Emotional, -28, 0}, RemainderCase{Cycle::Emotional, -36523, 17},
        RemainderCase{Cycle::Intellectual, 11017, 28}, RemainderCase{Cycle::Intellectual, -1, 32},
        RemainderCase{Cycle::Intellectual, -33, 0}, RemainderCase{Cycle::Intellectual, -36523, 8}));

// Each label is 13 characters wide, blanks included. Three of them after a margin of 2 fill the 41
// columns ahead of the chart's bar, so a label of another width would shift the graph.
struct LabelCase {
  Cycle cycle;
  int remainder;
  const char* label;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, NameCriticalAndMiniCriticalDays) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(cycle_label(c.cycle, c.remainder), c.label);
}

// Capitals mark the start and the half-way crossing, small letters one day at the bottom of the
// cycle. Physical has its crossing label on 11, the last day above the line. Intellectual is at
// -10 on both 24 and 25, but only 25 is labelled. The highest day has no label, as emotional 7
// shows.
INSTANTIATE_TEST_SUITE_P(Cycles, Labels,
                         ::testing::Values(LabelCase{Cycle::Physical, 0, "PHYSICAL     "},
                                           LabelCase{Cycle::Physical, 11, "PHYSICAL     "},
                                           LabelCase{Cycle::Physical, 17, "physical     "},
                                           LabelCase{Cycle::Physical, 12, "             "},
                                           LabelCase{Cycle::Emotional, 0, "EMOTIONAL    "},
                                           LabelCase{Cycle::Emotional, 14, "EMOTIONAL    "},
                                           LabelCase{Cycle::Emotional, 21, "emotional    "},
                                           LabelCase{Cycle::Emotional, 7, "             "},
                                           LabelCase{Cycle::Intellectual, 0, "INTELLECTUAL "},
                                           LabelCase{Cycle::Intellectual, 16, "INTELLECTUAL "},
                                           LabelCase{Cycle::Intellectual, 25, "intellectual "},
                                           LabelCase{Cycle::Intellectual, 24, "             "},
                                           LabelCase{Cycle::Intellectual, 32, "             "}));

TEST(Labels, OfEveryOtherRemainderAreBlank) {
  for (Cycle cycle : {Cycle::Physical, Cycle::Emotional, Cycle::Intellectual}) {
    int blanks = 0;
    for (int r = 0; r < cycle_length(cycle); ++r)
      blanks += cycle_label(cycle, r) == "             " ? 1 : 0;
    // Each cycle has exactly three labelled days, which leaves 20, 25 and 30 blank ones. Together
    // with the table above, this rules out a label on a remainder not listed there.
    EXPECT_EQ(blanks, cycle_length(cycle) - 3);
  }
}

}  // namespace
}  // namespace quorvel
