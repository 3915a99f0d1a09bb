// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 as Unicode, including the pictures shown for codes 0 to 31 and 127.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

char32_t cp437_to_unicode(std::uint8_t code);
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// A whole cp437 text as UTF-8 (for test fixtures and the terminal).
std::string cp437_to_utf8(std::string_view text);
// A report for an outside console: bytes below 0x80 as they are (line ends stay line ends),
// each other byte as UTF-8, or as `ascii_form` gives it where the console has no Unicode.
std::string cp437_report_text(std::string_view text, char (*ascii_form)(std::uint8_t) = nullptr);
// UTF-8 to cp437; characters without a cp437 form become '?'.
std::string utf8_to_cp437(std::string_view text);

// One character appended as UTF-8.
void append_utf8(std::string& text, char32_t character);

struct Decoded {
  std::optional<char32_t> character;  // empty for a malformed sequence
  std::size_t length = 1;
};
// The UTF-8 sequence at `place` (< text.size()); a malformed one is a single byte long, so
// that reading resumes after it.
Decoded decode_utf8(std::string_view text, std::size_t place);

}  // namespace console
