// SPDX-License-Identifier: GPL-2.0-or-later
// Any text is a safe input to the number reader: it never reads past the text, its length
// never exceeds the text, and parse_number agrees with read_number. The literal it hands
// on means the value: strtod in the C locale reads it to exactly that value (overflow to
// infinity and underflow included), and read again it is taken whole, to the same value.
// &H/&O forms have no literal; a decimal number always has one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/number_reading.h"

namespace {

[[noreturn]] void fail(const char* what, const console::NumberReading& reading) {
  std::fprintf(stderr, "%s: value %a, literal '%s', length %zu\n", what, reading.value,
               reading.literal.c_str(), reading.length);
  std::abort();
}

bool same(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const console::NumberReading reading = console::read_number(text);
  if (reading.length > text.size()) fail("longer than the text", reading);
  if (!same(console::parse_number(text), reading.value)) fail("parse_number differs", reading);

  if (reading.whole_number) {
    if (!reading.literal.empty()) fail("a literal for a whole number form", reading);
    return 0;
  }
  if (reading.literal.empty()) fail("no literal for a decimal number", reading);
  if (std::strtod(reading.literal.c_str(), nullptr) != reading.value)
    fail("the literal means another value", reading);
  const console::NumberReading again = console::read_number(reading.literal);
  if (again.length != reading.literal.size() || again.value != reading.value ||
      again.literal != reading.literal) {
    fail("the literal reads differently", reading);
  }
  return 0;
}
