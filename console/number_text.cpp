// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace console {

namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

// The value a float conversion gives, without the undefined behaviour of converting an
// out-of-range double: beyond FLT_MAX plus half its spacing the result is infinite.
float round_to_float(double value) {
  constexpr double kFloatMax = FLT_MAX;
  constexpr double kHalfSpacingAtMax = 0x1p103;
  if (std::isfinite(value) && std::fabs(value) > kFloatMax) {
    const float magnitude = std::fabs(value) < kFloatMax + kHalfSpacingAtMax
                                ? FLT_MAX
                                : std::numeric_limits<float>::infinity();
    return value < 0 ? -magnitude : magnitude;
  }
  return static_cast<float>(value);
}

// Digits after the first that cover the whole decimal expansion of a finite nonzero
// magnitude, and at least one beyond the 16 kept: m * 2^q (m < 2^53, q < 0) has at most
// 17 + ceil(0.7 * -q) significant digits; an integer has as many as its length.
int exact_precision(double magnitude) {
  int binary_exponent = 0;
  std::frexp(magnitude, &binary_exponent);
  const int lowest_bit = binary_exponent - std::numeric_limits<double>::digits;
  const int digits = lowest_bit >= 0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 2
                                     : 18 + (-lowest_bit * 7 + 9) / 10;
  return std::max(digits, kDoubleDigits + 1);
}

struct Digits {
  std::string digits;  // no trailing zeros, at least one digit
  int last_power = 0;  // power of ten of the last digit
};

// Rounds half up from the exact expansion; glibc's printf writes exact digits on request.
Digits round_digits(double magnitude, int digit_count) {
  if (magnitude == 0) return {"0", 0};
  const int precision = exact_precision(magnitude);
  std::string buffer(static_cast<std::size_t>(precision) + 16, '\0');
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, magnitude);
  buffer.resize(static_cast<std::size_t>(written));

  const std::size_t exponent_mark = buffer.find('e');
  int first_power = 0;
  std::from_chars(buffer.data() + exponent_mark + 1 + (buffer[exponent_mark + 1] == '+'),
                  buffer.data() + buffer.size(), first_power);
  std::string all = buffer.substr(0, 1) + buffer.substr(2, exponent_mark - 2);

  std::string kept = all.substr(0, static_cast<std::size_t>(digit_count));
  if (all[static_cast<std::size_t>(digit_count)] >= '5') {
    std::size_t place = kept.size();
    while (place > 0 && kept[place - 1] == '9') kept[--place] = '0';
    if (place == 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++first_power;
    } else {
      ++kept[place - 1];
    }
  }
  int last_power = first_power - (digit_count - 1);
  while (kept.size() > 1 && kept.back() == '0') {
    kept.pop_back();
    ++last_power;
  }
  return {kept, last_power};
}

std::string plain_form(const Digits& number) {
  const int n = static_cast<int>(number.digits.size());
  const int e = number.last_power;
  const int whole = e + n;
  if (whole <= 0) return "." + std::string(static_cast<std::size_t>(-whole), '0') + number.digits;
  if (e >= 0) return number.digits + std::string(static_cast<std::size_t>(e), '0');
  const auto split = static_cast<std::size_t>(whole);
  return number.digits.substr(0, split) + "." + number.digits.substr(split);
}

std::string exponent_form(const Digits& number, Precision precision) {
  const int n = static_cast<int>(number.digits.size());
  const int exponent = number.last_power + n - 1;
  std::string text = number.digits.substr(0, 1);
  if (n > 1) text += "." + number.digits.substr(1);
  text += precision == Precision::Single ? 'E' : 'D';
  text += exponent < 0 ? '-' : '+';
  const int size = std::abs(exponent);
  if (size >= 100) text += static_cast<char>('0' + size / 100);
  text += static_cast<char>('0' + size / 10 % 10);
  text += static_cast<char>('0' + size % 10);
  return text;
}

}  // namespace

std::string number_text(double value, Precision precision) {
  if (precision == Precision::Single) value = round_to_float(value);
  if (std::isnan(value)) return " NaN";
  const char sign_place = value < 0 ? '-' : ' ';
  const std::string sign(1, sign_place);
  if (std::isinf(value)) return sign + "Inf";

  const int digit_count = precision == Precision::Single ? kSingleDigits : kDoubleDigits;
  // Whole numbers within the digit count need no rounding: the common case (days, years)
  // goes without the exact decimal expansion.
  const double magnitude = std::fabs(value);
  if (magnitude < (precision == Precision::Single ? 1e7 : 1e16) &&
      magnitude == std::floor(magnitude)) {
    char text[24];
    text[0] = sign_place;
    const auto end =
        std::to_chars(text + 1, text + sizeof text, static_cast<std::uint64_t>(magnitude)).ptr;
    return std::string(text, end);
  }
  const Digits number = round_digits(std::fabs(value), digit_count);
  const int n = static_cast<int>(number.digits.size());
  const bool plain =
      std::abs(number.last_power) <= digit_count && number.last_power + n <= digit_count;
  return sign + (plain ? plain_form(number) : exponent_form(number, precision));
}

}  // namespace console
