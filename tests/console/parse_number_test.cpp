// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/decimal_reading.h"
#include "console/number_reading.h"

namespace console {
namespace {

// Checks how text is read as a number: the value, how many characters were used, and the
// normalised literal kept beside the value. Table rows pass through expect_readings, which asks
// both read_number and parse_number, so the two must agree on every row. Where a conversion to
// float matters, the literal is read again by read_decimal.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
  std::string text;
  double value;
  // Characters used, counting leading blanks and a type mark but not blanks left at the end: "1 2
  // " gives 3.
  std::size_t length;
};

void expect_readings(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    const NumberReading reading = read_number(row.text);
    // The comparison is exact. Infinities compare equal to themselves, and a negative zero would
    // pass as 0.
    EXPECT_EQ(reading.value, row.value) << "text '" << row.text << "'";
    EXPECT_EQ(reading.length, row.length) << "text '" << row.text << "'";
    EXPECT_EQ(parse_number(row.text), row.value) << "text '" << row.text << "'";
  }
}

TEST(ParseNumber, DecimalNumbersSkipBlanksInsideButNotAfter) {
  expect_readings({
      {"", 0, 0},
      {"  7", 7, 3},
      {"\t\n7", 7, 3},
      {"1 2", 12, 3},
      {"1 2 ", 12, 3},
      {"- 5", -5, 3},
      {"+3", 3, 2},
      {"007", 7, 3},
      {".5", 0.5, 2},
      {"12.5.3", 12.5, 4},
      {"12abc", 12, 2},
      {"1,2", 1, 1},
  });
}

// An exponent letter after a digit is used up even when no exponent digits follow, so "1e+" is 1
// with length 3. Without a mantissa digit it is left alone: ".e5" uses only the point.
TEST(ParseNumber, ExponentNeedsAMantissaDigitFirst) {
  expect_readings({
      {"1.5d2", 150, 5},
      {"2.5E-1", 0.25, 6},
      {"1 e 2", 100, 5},
      {"1e", 1, 2},
      {"1e+", 1, 3},
      {"E5", 0, 0},
      {".e5", 0, 1},
      {"1e-50", 1e-50, 5},
      {"1E+39", 1e39, 5},
  });
}

// The range is judged on the whole number, not on the exponent alone: 0.0001E+309 is 1e305 and
// fits. Exponents too large for a 32-bit integer must still give infinity or zero.
TEST(ParseNumber, OverflowReadsAsInfinityAndUnderflowAsZero) {
  expect_readings({
      {"1D+400", kInf, 6},
      {"-1D+400", -kInf, 7},
      {"1e-400", 0, 6},
      {"1E999999999999", kInf, 14},
      {"1E-999999999999", 0, 15},
      {"0.0001E+309", 1e305, 11},
  });
}

// The smallest double is 2^-1074, about 4.94e-324: below half of it a number reads 0.
TEST(ParseNumber, NumbersBelowTheNormalRangeRoundToTheNearestSubnormal) {
  // 3e-324 lies above that half, about 2.47e-324, and rounds up to the smallest double; 2e-324
  // lies below it.
  expect_readings({
      {"5e-324", 0x1p-1074, 6},
      {"3e-324", 0x1p-1074, 6},
      {"2e-324", 0, 6},
      {"-5e-324", -0x1p-1074, 7},
  });
}

TEST(ParseNumber, ALoneSignOrPointReadsZeroAndCounts) {
  expect_readings({
      {"-", 0, 1},
      {".", 0, 1},
      {"+.", 0, 2},
      {"x", 0, 0},
  });
}

// A blank before the mark is used up with it, so "5 %" has length 3, while a second mark stays
// unread.
TEST(ParseNumber, OneTypeMarkIsTakenAfterTheNumber) {
  expect_readings({
      {"5%", 5, 2},
      {"5!", 5, 2},
      {"5#", 5, 2},
      {"5&", 5, 2},
      {"5%%", 5, 2},
      {"5 %", 5, 3},
      {"&H1F%", 31, 5},
  });
}

// Reading stops at the first character that is no digit of the base: "&18" is octal 1 with length
// 2. A lone "&" uses nothing, but "&H" without digits is used up and reads 0.
TEST(ParseNumber, AmpersandFormsAreWholeNumbersWithoutBlanks) {
  expect_readings({
      {"&H1F", 31, 4},
      {"&h1f", 31, 4},
      {"&O17", 15, 4},
      {"&17", 15, 3},
      {"&18", 1, 2},
      {"&H1 2", 1, 3},
      {" &H", 0, 3},
      {"&HG", 0, 2},
      {"&HFFFFFFFF", 4294967295.0, 10},
      {"&", 0, 0},
      {"&X", 0, 0},
  });
  EXPECT_TRUE(read_number("&H1F").whole_number);
  // These forms have no decimal text, so a caller must look at whole_number before using the
  // literal.
  EXPECT_EQ(read_number("&H1F").literal, "");
  EXPECT_FALSE(read_number("31").whole_number);
}

TEST(ParseNumber, EndlessDigitStringsDoNotCrash) {
  EXPECT_EQ(parse_number("&H" + std::string(400, 'F')), kInf);
  EXPECT_EQ(parse_number(std::string(400, '9')), kInf);
  EXPECT_EQ(read_number(std::string(1000, '1')).length, 1000u);
}

// Blanks, needless zeros and a zero exponent are dropped, D becomes e, and a zero loses its sign.
TEST(ParseNumber, LiteralIsTheNormalisedDecimalText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-12.50D+03", "-12.5e3"},
      {"1 2", "12"},
      {".5", "0.5"},
      {"", "0"},
      {"-", "0"},
      {"-0.0", "0"},
      {"007.", "7"},
      {"1e-0", "1"},
  };
  for (const auto& [text, literal] : cases) {
    EXPECT_EQ(read_number(text).literal, literal) << "text '" << text << "'";
  }
}

// Through double the text lands on the float midpoint 1 + 2^-24 and then ties to 1.
TEST(ParseNumber, LiteralRoundsToFloatWithoutPassingThroughDouble) {
  // The text lies just above the midpoint, so reading it directly as a float rounds up to 1 +
  // 2^-23.
  const NumberReading reading = read_number("1.0000000596046448");
  float direct = 0;
  const std::string& literal = reading.literal;
  read_decimal(literal, direct);
  EXPECT_EQ(direct, 1.00000011920928955f);
  EXPECT_EQ(static_cast<float>(reading.value), 1.0f);
}

}  // namespace
}  // namespace console
