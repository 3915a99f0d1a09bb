// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/cycles.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kavel {
namespace {

struct PeriodCase {
  Cycle cycle;
  std::vector<int> columns;  // for D = 0 .. period - 1
};

class ColumnsOverOnePeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(ColumnsOverOnePeriod, FollowTheRoundedSine) {
  const PeriodCase& c = GetParam();
  const int period = cycle_info(c.cycle).period;
  ASSERT_EQ(static_cast<int>(c.columns.size()), period);
  for (int d = 0; d < period; ++d) {
    EXPECT_EQ(cycle_column(static_cast<float>(d), period), c.columns[d]) << "D = " << d;
    // The sequence repeats with D modulo the period.
    EXPECT_EQ(cycle_column(static_cast<float>(d + 40 * period), period), c.columns[d])
        << "D = " << d + 40 * period;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Periods, ColumnsOverOnePeriod,
    testing::Values(PeriodCase{Cycle::Physical, {44, 48, 53, 57, 59, 61, 61, 60, 58, 55, 51, 46,
                                                 41, 36, 32, 29, 27, 26, 26, 28, 30, 34, 39}},
                    PeriodCase{Cycle::Sensitivity,
                               {44, 48, 51, 55, 58, 60, 61, 62, 61, 60, 58, 55, 51, 48,
                                44, 39, 36, 32, 29, 27, 26, 26, 26, 27, 29, 32, 36, 39}},
                    PeriodCase{Cycle::Intellectual,
                               {44, 47, 50, 53, 56, 58, 60, 61, 61, 61, 61, 59, 57, 55, 52, 49, 45,
                                42, 38, 35, 32, 30, 28, 26, 26, 26, 26, 27, 29, 31, 34, 37, 40}}));

TEST(CycleColumn, SensitivityPeakReachesColumn62OnlyThroughFloatRounding) {
  for (const float d : {7.0f, 35.0f, 7.0f + 28.0f * 500.0f}) {
    EXPECT_EQ(cycle_column(d, 28), 62) << "D = " << d;
  }
}

TEST(CycleColumn, ADayCountBeyondTheFloatRangeStandsAtTheCentre) {
  // Years near 1E+38 make the day count infinite; the column must still be a column.
  for (const int period : {23, 28, 33}) {
    EXPECT_EQ(cycle_column(std::numeric_limits<float>::infinity(), period), 44) << period;
  }
}

struct AnyCountCase {
  const char* what;
  float day_count;
  int period;
  int column;
};

class ColumnForAnyDayCount : public testing::TestWithParam<AnyCountCase> {};

TEST_P(ColumnForAnyDayCount, StaysInsideTheChart) {
  const AnyCountCase& c = GetParam();
  EXPECT_EQ(cycle_column(c.day_count, c.period), c.column) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, ColumnForAnyDayCount,
    testing::Values(
        // Both years near 1E+38: Inf - Inf days.
        AnyCountCase{"NaN days", std::numeric_limits<float>::quiet_NaN(), 23, 44},
        AnyCountCase{"-Inf days", -std::numeric_limits<float>::infinity(), 33, 44},
        // Every float this large is a whole number of periods.
        AnyCountCase{"largest float", std::numeric_limits<float>::max(), 23, 44},
        AnyCountCase{"largest float", std::numeric_limits<float>::max(), 28, 44},
        // A large count keeps its place: 2^30 = 3 (mod 23).
        AnyCountCase{"2^30 days", 1073741824.0f, 23, 57},
        // Below zero the cycle runs on backwards: -1 is the place of 22.
        AnyCountCase{"-1 day", -1, 23, 39},
        // The fraction of a tiny negative count rounds up to a whole period, just short of
        // the centre.
        AnyCountCase{"-1E-30 days", -1e-30f, 23, 43}, AnyCountCase{"no period", 5, 0, 44},
        AnyCountCase{"no period, no days", 0, 0, 44}));

TEST(SelectedCycles, FollowTheMenuLetter) {
  using V = std::vector<Cycle>;
  EXPECT_EQ(selected_cycles("P"), V{Cycle::Physical});
  EXPECT_EQ(selected_cycles("p"), V{Cycle::Physical});
  EXPECT_EQ(selected_cycles("s"), V{Cycle::Sensitivity});
  EXPECT_EQ(selected_cycles("I"), V{Cycle::Intellectual});
  EXPECT_EQ(selected_cycles("a"), (V{Cycle::Physical, Cycle::Sensitivity, Cycle::Intellectual}));
  EXPECT_EQ(selected_cycles("PA"), V{});
}

TEST(CycleColumns, LeaveUnselectedCyclesWithoutAColumn) {
  EXPECT_EQ(cycle_columns(10, selected_cycles("A")), (CycleColumns{51, 58, 61}));
  EXPECT_EQ(cycle_columns(10, selected_cycles("S")), (CycleColumns{kNoColumn, 58, kNoColumn}));
}

}  // namespace
}  // namespace kavel
