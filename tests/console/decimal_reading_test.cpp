// SPDX-License-Identifier: GPL-2.0-or-later
// Decimal literals read as float and double, with the C++ library's from_chars verdicts in
// every build: too large, or non-zero and too small for even a subnormal, is out of range
// and leaves the value as it was.
#include "console/decimal_reading.h"

#include <gtest/gtest.h>

#include <limits>

namespace console {
namespace {

template <typename Floating>
struct Case {
  const char* text;
  bool in_range;
  Floating value;  // when in range
};

template <typename Floating>
void expect_reads(const Case<Floating>& reading) {
  Floating value = 7;
  const auto result = read_decimal(reading.text, value);
  EXPECT_EQ(result.ptr, reading.text + std::string_view(reading.text).size()) << reading.text;
  if (reading.in_range) {
    EXPECT_EQ(result.ec, std::errc()) << reading.text;
    EXPECT_EQ(value, reading.value) << reading.text;
  } else {
    EXPECT_EQ(result.ec, std::errc::result_out_of_range) << reading.text;
    EXPECT_EQ(value, 7) << reading.text << ": left alone";
  }
}

TEST(DecimalReading, SinglesAsFromCharsReadsThem) {
  const Case<float> cases[] = {
      {"0", true, 0.0f},
      {"-0", true, -0.0f},
      {"1.5", true, 1.5f},
      {"-12.5e3", true, -12500.0f},
      {"0.1", true, 0.1f},
      {"3.4e38", true, 3.4e38f},
      {"1.17e-38", true, 1.17e-38f},
      {"1e-40", true, 1e-40f},  // a subnormal is a value
      {"1e-45", true, std::numeric_limits<float>::denorm_min()},
      {"1e-46", false, 0},
      {"3.4028236e38", false, 0},
      {"3.5e38", false, 0},
      {"0e-99999", true, 0.0f},
  };
  for (const auto& reading : cases) expect_reads(reading);
}

TEST(DecimalReading, DoublesAsFromCharsReadsThem) {
  const Case<double> cases[] = {
      {"1.7976931348623158e308", true, std::numeric_limits<double>::max()},
      {"4.9e-324", true, std::numeric_limits<double>::denorm_min()},
      {"1e-310", true, 1e-310},
      {"2e-324", false, 0},
      {"1e309", false, 0},
      {"-1e309", false, 0},
      {"1.7976931348623159e308", false, 0},
      {"0.000", true, 0.0},
  };
  for (const auto& reading : cases) expect_reads(reading);
}

}  // namespace
}  // namespace console
