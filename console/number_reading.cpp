// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/number_reading.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "console/decimal_reading.h"

namespace console {

namespace {

// Reads a number from the start of a text and reports its value, a literal and the characters
// used. read_number sends a text starting with '&' to read_based; otherwise a Cursor walks the
// text to fill DecimalParts, from which literal_of builds the literal and value_of the double.
// Text with nothing to read gives 0 and length 0 instead of an error.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base) {
  // 99 is above both bases used, so a character that is no digit fails the final test just as '8'
  // does in base 8.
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
    // Works on a copy of next: looking ahead must not move end, or blanks after the number would
    // count in its length.
    std::size_t place = next;
    while (place < text.size() && is_blank(text[place])) ++place;
    return place < text.size() ? text[place] : '\0';
  }
  // Call only after peek has returned a character of the text; at the end of the text the index
  // would run past it.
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

// Expects start at the '&'. A bare '&' means octal when an octal digit follows: "&17" gives 15 and
// length 3. After H or O digits are optional, so "&H" reads 0 with length 2. The literal stays
// empty, and blanks end the digits here.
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
    // Summing in a double avoids integer overflow; very long digit runs lose exactness and finally
    // become infinite.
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
    // Clamping at each step keeps the product far inside 64 bits while the remaining digits are
    // still consumed.
    exponent = std::min(exponent * 10 + (cursor.take() - '0'), kExponentLimit);
  }
  return negative ? -exponent : exponent;
}

DecimalParts read_decimal_parts(Cursor& cursor) {
  DecimalParts parts;
  if (cursor.peek() == '+' || cursor.peek() == '-') parts.negative = cursor.take() == '-';
  bool after_point = false;
  // A second point ends the number: "1.2.3" reads as 1.2 with length 3.
  for (char c = cursor.peek(); is_digit(c) || (c == '.' && !after_point); c = cursor.peek()) {
    cursor.take();
    if (c == '.') {
      after_point = true;
      continue;
    }
    // Needed because dropped leading zeros leave whole empty: "0E5" must still take its exponent.
    parts.any_digit = true;
    if (after_point)
      parts.fraction += c;
    else if (!(parts.whole.empty() && c == '0'))
      parts.whole += c;
  }
  const char mark = cursor.peek();
  // The mark is taken even when no exponent digits follow, so "5E" reads 5 with length 2.
  if (parts.any_digit && (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd')) {
    cursor.take();
    parts.exponent = read_exponent(cursor);
  }
  while (!parts.fraction.empty() && parts.fraction.back() == '0') parts.fraction.pop_back();
  return parts;
}

std::string literal_of(const DecimalParts& parts) {
  // A zero loses its sign and exponent, so a huge exponent on it cannot go out of range.
  if (parts.whole.empty() && parts.fraction.empty()) return "0";
  std::string literal = parts.negative ? "-" : "";
  literal += parts.whole.empty() ? "0" : parts.whole;
  if (!parts.fraction.empty()) literal += "." + parts.fraction;
  if (parts.exponent != 0) literal += "e" + std::to_string(parts.exponent);
  return literal;
}

// Out of range leaves the value alone; the digits tell which way it went.
double value_of(const DecimalParts& parts, const std::string& literal) {
  double value = 0;
  const auto result = read_decimal(literal, value);
  if (result.ec != std::errc::result_out_of_range) return value;
  // Estimates the power of ten: 1E400 gives 401 and becomes infinite, .001E-400 gives -402 and
  // becomes 0.
  std::int64_t magnitude = parts.exponent;
  if (!parts.whole.empty()) {
    magnitude += static_cast<std::int64_t>(parts.whole.size());
  } else {
    // The search finds a digit, since trailing zeros were stripped and a zero number has the
    // literal "0", which is in range.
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
  // The cursor would skip a carriage return as an inner blank, so without this test one before the
  // digits would be accepted.
  if (start < text.size() && is_blank(text[start])) return no_number();  // a carriage return

  Cursor cursor{text, start, start};
  const DecimalParts parts = read_decimal_parts(cursor);
  // An unmoved end means no character was taken. A lone sign does move it, and so reads 0 with
  // length 1.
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
