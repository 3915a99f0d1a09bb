// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace console {
namespace {

struct Case {
  double value;
  Precision precision;
  std::string text;
};

void expect_texts(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    EXPECT_EQ(number_text(row.value, row.precision), row.text)
        << "value " << std::hexfloat << row.value
        << (row.precision == Precision::Single ? " single" : " double");
  }
}

constexpr auto kSingle = Precision::Single;
constexpr auto kDouble = Precision::Double;

TEST(NumberText, SingleValuesHaveASignPlaceSevenDigitsAndNoLeadingZero) {
  expect_texts({
      {0, kSingle, " 0"},
      {5, kSingle, " 5"},
      {-5, kSingle, "-5"},
      {0.5, kSingle, " .5"},
      {-0.25, kSingle, "-.25"},
      {1.0 / 3, kSingle, " .3333333"},
      {2.0 / 3, kSingle, " .6666667"},
      {123.456, kSingle, " 123.456"},
      {1234567, kSingle, " 1234567"},
      {12345678, kSingle, " 1.234568E+07"},
      {10000000, kSingle, " 1E+07"},
      {0.01, kSingle, " .01"},
      {0.0000001, kSingle, " .0000001"},
      {0.00000015, kSingle, " 1.5E-07"},
      {0.01234567, kSingle, " 1.234567E-02"},
  });
}

TEST(NumberText, PlainFormEndsWhereTheDigitsNoLongerFit) {
  expect_texts({
      {9999999, kSingle, " 9999999"},
      {1200000, kSingle, " 1200000"},
      {-1234567, kSingle, "-1234567"},
      {0.0000012, kSingle, " .0000012"},
      {0.00000012, kSingle, " 1.2E-07"},
      {-0.00000015, kSingle, "-1.5E-07"},
      {1e15, kDouble, " 1000000000000000"},
      {1e16, kDouble, " 1D+16"},
      {1e-16, kDouble, " .0000000000000001"},
      {1.5e-16, kDouble, " 1.5D-16"},
  });
}

// printf rounds exact ties to even; these all keep an even digit when done that way.
TEST(NumberText, ExactTiesRoundAwayFromZero) {
  expect_texts({
      {1234566.5, kSingle, " 1234567"},
      {123456.25, kSingle, " 123456.3"},
      {-123456.25, kSingle, "-123456.3"},
      {1234567890123456.5, kDouble, " 1234567890123457"},
      {-1234567890123456.5, kDouble, "-1234567890123457"},
  });
}

// 1.0000005 is 1.000000476837... as a float: its shortest text ends in 5, its value does not.
TEST(NumberText, RoundingStartsFromTheExactBinaryValue) {
  expect_texts({
      {1.0000005, kSingle, " 1"},
      {1.1, kSingle, " 1.1"},
      {static_cast<double>(1.1f), kDouble, " 1.100000023841858"},
      {0.1, kDouble, " .1"},
      {1.0 / 3, kDouble, " .3333333333333333"},
  });
}

// 1e11 as a float is 99999997952 and 1e24 as a double 999999999999999983222784: the first
// digit dropped is 7 and 8, so the nines carry into a new power of ten.
TEST(NumberText, RoundingCarriesIntoTheNextPowerOfTen) {
  expect_texts({
      {1e11, kSingle, " 1E+11"},
      {-1e11, kSingle, "-1E+11"},
      {1e24, kDouble, " 1D+24"},
  });
}

TEST(NumberText, ExponentsReachThreeDigitsOnlyFromOneHundred) {
  expect_texts({
      {1e100, kDouble, " 1D+100"},
      {-2.5e-100, kDouble, "-2.5D-100"},
      {1e99, kDouble, " 1D+99"},
      {1e-5, kDouble, " .00001"},
      {DBL_MAX, kDouble, " 1.797693134862316D+308"},
      {5e-324, kDouble, " 4.940656458412465D-324"},
      {1e38, kSingle, " 1E+38"},
      {1e-40, kSingle, " 9.999946E-41"},
      // Three quarters of a subnormal step above 2^-127 round up to the next step.
      {0x1.000003p-127, kSingle, " 5.877473E-39"},
  });
}

TEST(NumberText, ValuesOutsideTheFloatRangeAreRoundedLikeAFloatConversion) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  expect_texts({
      {3.4028235e38, kSingle, " 3.402823E+38"},
      {3.40282356e38, kSingle, " 3.402823E+38"},
      {1e39, kSingle, " Inf"},
      {-1e39, kSingle, "-Inf"},
      {1e-50, kSingle, " 0"},
      {-1e-50, kSingle, " 0"},
      {-0.0, kDouble, " 0"},
      {kInf, kDouble, " Inf"},
      {-kInf, kDouble, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), kDouble, " NaN"},
  });
}

}  // namespace
}  // namespace console
