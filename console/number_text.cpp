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

namespace {

constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base) {
  int digit = 99;
  if (is_digit(c))
    digit = c - '0';
  else if (c >= 'a' && c <= 'f')
    digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  return digit < base ? digit : -1;
}

bool is_type_mark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// Walks a text whose blanks may stand between the characters of a number.
struct Cursor {
  std::string_view text;
  std::size_t next = 0;  // where the next character of the number may start (blanks before it)
  std::size_t end = 0;   // just past the last character taken

  // The next character after blanks, or '\0' at the end.
  char peek() const {
    std::size_t place = next;
    while (place < text.size() && is_blank(text[place])) ++place;
    return place < text.size() ? text[place] : '\0';
  }
  char take() {
    while (next < text.size() && is_blank(text[next])) ++next;
    end = ++next;
    return text[next - 1];
  }
};

NumberReading no_number() {
  NumberReading reading;
  reading.literal = "0";
  return reading;
}

NumberReading read_based(std::string_view text, std::size_t start) {
  std::size_t place = start + 1;
  int base = 8;
  if (place < text.size() && (text[place] == 'H' || text[place] == 'h')) {
    base = 16;
    ++place;
  } else if (place < text.size() && (text[place] == 'O' || text[place] == 'o')) {
    ++place;
  } else if (place >= text.size() || digit_value(text[place], 8) < 0) {
    return no_number();
  }
  NumberReading reading;
  reading.whole_number = true;
  while (place < text.size() && digit_value(text[place], base) >= 0) {
    reading.value = reading.value * base + digit_value(text[place], base);
    ++place;
  }
  if (place < text.size() && is_type_mark(text[place])) ++place;
  reading.length = place;
  return reading;
}

struct DecimalParts {
  bool negative = false;
  std::string whole;     // digits before the point, leading zeros dropped
  std::string fraction;  // digits after the point
  std::int64_t exponent = 0;
  bool any_digit = false;
};

std::int64_t read_exponent(Cursor& cursor) {
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') negative = cursor.take() == '-';
  std::int64_t exponent = 0;
  while (is_digit(cursor.peek())) {
    exponent = std::min(exponent * 10 + (cursor.take() - '0'), kExponentLimit);
  }
  return negative ? -exponent : exponent;
}

DecimalParts read_decimal_parts(Cursor& cursor) {
  DecimalParts parts;
  if (cursor.peek() == '+' || cursor.peek() == '-') parts.negative = cursor.take() == '-';
  bool after_point = false;
  for (char c = cursor.peek(); is_digit(c) || (c == '.' && !after_point); c = cursor.peek()) {
    cursor.take();
    if (c == '.') {
      after_point = true;
      continue;
    }
    parts.any_digit = true;
    if (after_point)
      parts.fraction += c;
    else if (!(parts.whole.empty() && c == '0'))
      parts.whole += c;
  }
  const char mark = cursor.peek();
  if (parts.any_digit && (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd')) {
    cursor.take();
    parts.exponent = read_exponent(cursor);
  }
  while (!parts.fraction.empty() && parts.fraction.back() == '0') parts.fraction.pop_back();
  return parts;
}

std::string literal_of(const DecimalParts& parts) {
  if (parts.whole.empty() && parts.fraction.empty()) return "0";
  std::string literal = parts.negative ? "-" : "";
  literal += parts.whole.empty() ? "0" : parts.whole;
  if (!parts.fraction.empty()) literal += "." + parts.fraction;
  if (parts.exponent != 0) literal += "e" + std::to_string(parts.exponent);
  return literal;
}

// from_chars leaves the value alone when out of range; the digits tell which way it went.
double value_of(const DecimalParts& parts, const std::string& literal) {
  double value = 0;
  const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (result.ec != std::errc::result_out_of_range) return value;
  std::int64_t magnitude = parts.exponent;
  if (!parts.whole.empty()) {
    magnitude += static_cast<std::int64_t>(parts.whole.size());
  } else {
    magnitude -= static_cast<std::int64_t>(parts.fraction.find_first_not_of('0'));
  }
  const double size = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return parts.negative ? -size : size;
}

}  // namespace

NumberReading read_number(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_leading_blank(text[start])) ++start;
  if (start < text.size() && text[start] == '&') return read_based(text, start);
  if (start < text.size() && is_blank(text[start])) return no_number();  // a carriage return

  Cursor cursor{text, start, start};
  const DecimalParts parts = read_decimal_parts(cursor);
  if (cursor.end == start) return no_number();
  if (is_type_mark(cursor.peek())) cursor.take();

  NumberReading reading;
  reading.literal = literal_of(parts);
  reading.value = value_of(parts, reading.literal);
  reading.length = cursor.end;
  return reading;
}

double parse_number(std::string_view text) { return read_number(text).value; }

}  // namespace console
