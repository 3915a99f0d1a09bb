// SPDX-License-Identifier: GPL-2.0-or-later
// The system's number reader: decimal numbers with blanks allowed inside, "E"/"D"
// exponents, &H/&O whole numbers and a type mark. It never fails: no digits read 0, and
// any text, however long its exponent, is safe. Nothing here depends on the C locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// What the reader found at the start of a text.
struct NumberReading {
  double value = 0;           // the number in double precision (infinite when it overflows)
  std::string literal;        // normalised decimal literal ("-12.5e3", "." as the point) that
                              // read_decimal (decimal_reading.h) reads exactly; "0" when
                              // no number was read; empty for &H/&O forms
  bool whole_number = false;  // true for &H / &O forms: value is exact unless it is huge
  std::size_t length = 0;     // characters consumed, type mark included
};

// Reads the number at the start of a text. `length` covers the leading blanks and ends
// with the last character of the number (blanks after it are not counted; blanks before a
// continuation or before a type mark are). A lone sign or point reads 0 and counts; a text
// with no sign, point or digit there, and a lone "&", give length 0. Exponent digits beyond
// what any double needs are clamped, so any text is safe.
NumberReading read_number(std::string_view text);

// The number at the start of the text (blanks skipped); 0 when there is none.
double parse_number(std::string_view text);

}  // namespace console
