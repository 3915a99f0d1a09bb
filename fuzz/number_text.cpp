// SPDX-License-Identifier: GPL-2.0-or-later
// Any float and any double bit pattern is safe to format, in either precision, and the text
// means the value rounded half away from zero to 7 (single) or 16 (double) significant
// digits: it holds no more digits than that, it reads back whole with read_number and to
// the same value as strtod in the C locale, and its digits are those of the exact decimal
// expansion (glibc prints it exactly) rounded at that place. Infinities and NaN give
// " Inf", "-Inf" and " NaN"; a single value is first rounded to float by the hardware
// conversion, as the programs round it (strtof is not used: glibc's rounds some subnormal
// hex texts the wrong way).
#include "console/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "console/number_reading.h"

namespace {

using console::Precision;

constexpr int kExactDigits = 1100;  // more than any double's decimal expansion has

[[noreturn]] void fail(const char* what, double value, Precision precision,
                       const std::string& text) {
  std::fprintf(stderr, "%s: value %a %s, text '%s'\n", what, value,
               precision == Precision::Single ? "single" : "double", text.c_str());
  std::abort();
}

// A decimal magnitude as digits without leading or trailing zeros ("0" for zero) and the
// power of ten of the last digit.
struct Decimal {
  std::string digits = "0";
  long last_power = 0;
  bool operator==(const Decimal&) const = default;
};

Decimal normalised(std::string digits, long last_power) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};
  digits.erase(0, first);
  while (digits.back() == '0') {
    digits.pop_back();
    ++last_power;
  }
  return Decimal{digits, last_power};
}

struct Shown {
  Decimal magnitude;
  std::size_t digit_count = 0;  // digits written, zeros included
};

// Our text after its sign place: digits with at most one point, then maybe E/D, a sign
// and the exponent.
Shown shown_magnitude(std::string_view text) {
  std::string digits;
  long fraction_digits = 0;
  bool after_point = false;
  std::size_t place = 1;
  for (; place < text.size() && text[place] != 'E' && text[place] != 'D'; ++place) {
    if (text[place] == '.') {
      after_point = true;
      continue;
    }
    digits += text[place];
    if (after_point) ++fraction_digits;
  }
  long exponent = 0;
  if (place < text.size())
    exponent = std::strtol(std::string(text.substr(place + 1)).c_str(), nullptr, 10);
  const std::size_t count = digits.size();
  return Shown{normalised(digits, exponent - fraction_digits), count};
}

// The magnitude rounded half up at `digit_count` significant digits, from its exact
// decimal expansion.
Decimal rounded_magnitude(double magnitude, int digit_count) {
  if (magnitude == 0) return Decimal{};
  static char buffer[kExactDigits + 32];
  std::snprintf(buffer, sizeof buffer, "%.*e", kExactDigits, magnitude);
  const char* mark = std::strchr(buffer, 'e');
  const char* fraction = buffer + 2;
  const long first_power = std::strtol(mark + 1, nullptr, 10);
  const std::string all = std::string(1, buffer[0]) + std::string(fraction, mark);
  std::string kept = all.substr(0, static_cast<std::size_t>(digit_count));
  long last_power = first_power - (digit_count - 1);
  if (all[static_cast<std::size_t>(digit_count)] >= '5') {
    std::size_t place = kept.size();
    while (place > 0 && kept[place - 1] == '9') kept[--place] = '0';
    if (place == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[place - 1];
  }
  return normalised(kept, last_power);
}

// As a float conversion rounds it to nearest, without undefined behaviour out of range:
// from FLT_MAX plus half its spacing on (the tie goes to the even side, infinity) the
// result is infinite, below that it is FLT_MAX.
double as_float(double value) {
  constexpr double kInfinityBoundary = 0x1.ffffffp127;
  const double magnitude = std::fabs(value);
  if (std::isfinite(value) && magnitude > FLT_MAX) {
    const double rounded =
        magnitude >= kInfinityBoundary ? std::numeric_limits<double>::infinity() : FLT_MAX;
    return std::copysign(rounded, value);
  }
  return static_cast<double>(static_cast<float>(value));
}

void check(double value, Precision precision) {
  const std::string text = console::number_text(value, precision);
  const bool single = precision == Precision::Single;
  const double meant = single ? as_float(value) : value;
  const int digit_count = single ? 7 : 16;

  if (std::isnan(meant)) {
    if (text != " NaN") fail("NaN", value, precision, text);
    return;
  }
  if (std::isinf(meant)) {
    if (text != (meant < 0 ? "-Inf" : " Inf")) fail("infinity", value, precision, text);
    return;
  }
  if (text.size() < 2 || text.size() > static_cast<std::size_t>(digit_count) + 8)
    fail("length", value, precision, text);
  if (text[0] != (meant < 0 ? '-' : ' ')) fail("sign place", value, precision, text);

  const Shown shown = shown_magnitude(text);
  if (shown.digit_count > static_cast<std::size_t>(digit_count))
    fail("too many digits", value, precision, text);
  if (!(shown.magnitude == rounded_magnitude(std::fabs(meant), digit_count)))
    fail("not the rounded value", value, precision, text);

  // Read back: with D as the double exponent mark for strtod.
  std::string c_text = text;
  for (char& c : c_text) {
    if (c == 'D') c = 'E';
  }
  const double by_strtod = std::strtod(c_text.c_str(), nullptr);
  const console::NumberReading reading = console::read_number(text);
  if (reading.length != text.size()) fail("not read back whole", value, precision, text);
  if (reading.value != by_strtod) fail("read back differently", value, precision, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t double_bits = 0;
  std::memcpy(&double_bits, data, size < 8 ? size : 8);
  double as_double = 0;
  std::memcpy(&as_double, &double_bits, sizeof as_double);
  std::uint32_t float_bits = 0;
  std::memcpy(&float_bits, data, size < 4 ? size : 4);
  float as_single = 0;
  std::memcpy(&as_single, &float_bits, sizeof as_single);

  for (const Precision precision : {Precision::Single, Precision::Double}) {
    check(as_double, precision);
    check(static_cast<double>(as_single), precision);
  }
  return 0;
}
