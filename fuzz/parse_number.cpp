// Any text is a safe input to the number reader: it never reads past the text, its length
// never exceeds the text, and parse_number agrees with read_number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const console::NumberReading reading = console::read_number(text);
  if (reading.length > text.size()) std::abort();
  const double value = console::parse_number(text);
  if (!(value == reading.value || (value != value && reading.value != reading.value))) std::abort();
  return 0;
}
