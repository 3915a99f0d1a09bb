// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace console {

namespace {

using Table = std::array<char32_t, 256>;

// Codes 32..126 are ASCII; 0 shows as a blank.
constexpr Table make_table() {
  // Indexed by the code itself: the control codes map to the pictures the character set shows for
  // them, so code 10 is U+25D9 here and not a line break.
  constexpr char32_t kLow[32] = {
      U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
  // Indexed by code - 128, so the order of the entries is the mapping: U+00E9 at index 2 is code
  // 130. The last entry, code 255, is the no-break space, which keeps it distinct from 32 in the
  // reverse lookup.
  constexpr char32_t kHigh[128] = {
      U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
      U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
      U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
      U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
      U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
      U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
      U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
      U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
      U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
      U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
      U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
      U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
      U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
      U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
      U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
      U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};
  Table table{};
  for (std::size_t code = 0; code < 32; ++code) table[code] = kLow[code];
  for (std::size_t code = 32; code < 127; ++code) table[code] = static_cast<char32_t>(code);
  table[127] = U'\u2302';
  for (std::size_t code = 128; code < 256; ++code) table[code] = kHigh[code - 128];
  return table;
}

constexpr Table kTable = make_table();

using Pair = std::pair<char32_t, std::uint8_t>;

// Sorted by character; code 0 is left out so that a blank stays 32.
constexpr std::array<Pair, 255> make_reverse() {
  std::array<Pair, 255> pairs{};
  for (std::size_t code = 1; code < 256; ++code) {
    // Starting at code 1 shifts each entry down one place, filling all 255 without a gap.
    pairs[code - 1] = {kTable[code], static_cast<std::uint8_t>(code)};
  }
  // Pairs compare by character first, the order the binary search in unicode_to_cp437 depends on.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

constexpr std::array<Pair, 255> kReverse = make_reverse();

}  // namespace

// Picks the shortest form by range, then puts the top bits in the lead byte and six bits in each
// following one: U+2591 becomes E2 96 91. Surrogates and values past U+10FFFF are not checked for,
// so the caller must pass a valid character; those in kTable need three bytes at most.
void append_utf8(std::string& text, char32_t character) {
  const auto byte = [&](char32_t bits) { text += static_cast<char>(bits); };
  if (character < 0x80) {
    byte(character);
  } else if (character < 0x800) {
    byte(0xC0 | (character >> 6));
    byte(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    byte(0xE0 | (character >> 12));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  } else {
    byte(0xF0 | (character >> 18));
    byte(0x80 | ((character >> 12) & 0x3F));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  }
}

// `place` must lie inside `text`, since the lead byte is read without a check. A malformed
// sequence gives a default Decoded.
Decoded decode_utf8(std::string_view text, std::size_t place) {
  const auto lead = static_cast<unsigned char>(text[place]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t character = 0;
  // The smallest character that needs this length; anything below it is an overlong form.
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1Fu, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0Fu, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07u, lowest = 0x10000;
  } else {
    return {};
  }
  // Checked before the following bytes are read, so a sequence cut off by the end of the text
  // counts as malformed.
  if (place + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto follow = static_cast<unsigned char>(text[place + i]);
    if ((follow & 0xC0) != 0x80) return {};
    // C3 A9, for example: the lead leaves 3, and 3 << 6 | 0x29 is U+00E9.
    character = (character << 6) | (follow & 0x3Fu);
  }
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  // C0 80 decodes to 0, below 0x80, and is refused here; so is F4 90 80 80, which comes to
  // 0x110000.
  if (character < lowest || character > 0x10FFFF || surrogate) return {};
  return {character, length};
}

char32_t cp437_to_unicode(std::uint8_t code) { return kTable[code]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
  // Code 0 sorts before every stored code, so the search lands on the character's own entry
  // whatever its code is.
  const auto found = std::lower_bound(kReverse.begin(), kReverse.end(), Pair{character, 0});
  if (found == kReverse.end() || found->first != character) return std::nullopt;
  return found->second;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char code : text)
    append_utf8(result, cp437_to_unicode(static_cast<std::uint8_t>(code)));
  return result;
}

// Unlike cp437_to_utf8, bytes below 0x80 pass through unchanged, so a newline stays a newline.
// Higher codes become one character from `ascii_form`, or UTF-8 when it is null.
std::string cp437_report_text(std::string_view text, char (*ascii_form)(std::uint8_t)) {
  std::string result;
  result.reserve(text.size());
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    if (code < 0x80)
      result += character;
    else if (ascii_form != nullptr)
      result += ascii_form(code);
    else
      append_utf8(result, cp437_to_unicode(code));
  }
  return result;
}

std::string utf8_to_cp437(std::string_view text) {
  std::string result;
  for (std::size_t place = 0; place < text.size();) {
    const Decoded decoded = decode_utf8(text, place);
    // The loop ends only if each Decoded, a malformed one included, has a length of at least 1.
    place += decoded.length;
    const auto code = decoded.character ? unicode_to_cp437(*decoded.character) : std::nullopt;
    // Malformed input and characters without a code both become '?'. That includes control
    // characters such as a newline, because the table holds pictures at those codes.
    result += code ? static_cast<char>(*code) : '?';
  }
  return result;
}

}  // namespace console
