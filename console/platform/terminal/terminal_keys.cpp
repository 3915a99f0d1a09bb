// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <optional>
#include <utility>

#include "console/cp437.h"
#include "console/keys.h"

namespace console::terminal {
namespace {

using keys::extended;

// Turns curses key codes, decoded characters and raw input bytes into key texts, and tells a
// terminal's replies from keys. A key code is sought by number, then in the function-key range,
// then by its curses name. Typed-ahead bytes lose their escape sequences first; each character
// left goes through the same translation as one read normally. Nothing is kept between calls, so
// reply_form must be given everything since the ESC again each time more arrives.
struct CodeKey {
  int code;
  int scan_code;
};

// Keypad keys (KEY_A1 ...) stand for the keys printed on them with Num Lock off.
constexpr std::array kCodeKeys{
    CodeKey{KEY_UP, 0x48},     CodeKey{KEY_DOWN, 0x50},  CodeKey{KEY_LEFT, 0x4B},
    CodeKey{KEY_RIGHT, 0x4D},  CodeKey{KEY_HOME, 0x47},  CodeKey{KEY_END, 0x4F},
    CodeKey{KEY_PPAGE, 0x49},  CodeKey{KEY_NPAGE, 0x51}, CodeKey{KEY_IC, 0x52},
    CodeKey{KEY_DC, 0x53},     CodeKey{KEY_A1, 0x47},    CodeKey{KEY_A3, 0x49},
    CodeKey{KEY_C1, 0x4F},     CodeKey{KEY_C3, 0x51},    CodeKey{KEY_FIND, 0x47},
    CodeKey{KEY_SELECT, 0x4F}, CodeKey{KEY_BTAB, 0x0F},
};

struct NamedKey {
  std::string_view name;
  int scan_code;
};

// ncurses names modified keys by the xterm modifier number: 5 is Ctrl.
constexpr std::array kNamedKeys{
    NamedKey{"kLFT5", 0x73}, NamedKey{"kRIT5", 0x74}, NamedKey{"kEND5", 0x75},
    NamedKey{"kHOM5", 0x77}, NamedKey{"kUP5", 0x8D},  NamedKey{"kDN5", 0x91},
    NamedKey{"kPRV5", 0x84}, NamedKey{"kNXT5", 0x76}, NamedKey{"kDC5", 0x93},
    NamedKey{"kIC5", 0x92},
};

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';

// Shared by reply_form and key_texts_typed_ahead, so a byte added here changes both what is held
// back as a reply and what is dropped from typed-ahead input.
bool begins_string(char byte) { return byte == 'P' || byte == ']' || byte == '_'; }

// Bytes from 0x80 up fail whether char is signed or not: negative values miss the lower bound, the
// others the upper.
bool printable(char byte) { return byte >= 0x20 && byte <= 0x7E; }

// Past the string whose introducer is at `at` - 1: up to its ST or BEL, or to where something
// other than its text comes (an ESC begins anew, a control byte is a key).
std::size_t past_string(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && printable(bytes[at])) ++at;
  // Input ended inside the string, so all that was left of it is skipped.
  if (at >= bytes.size()) return at;
  if (bytes[at] == kBell) return at + 1;
  // ST is two bytes. An ESC without the backslash is not consumed, so the caller's loop meets it
  // again as the start of a new sequence.
  if (bytes[at] == kEscape && at + 1 < bytes.size() && bytes[at + 1] == '\\') return at + 2;
  return at;
}

std::optional<int> function_key_scan_code(int code) {
  // KEY_F(13) gives 13, which is above 12 and so becomes F1 with Shift held.
  const int number = code - KEY_F0;
  // xterm reports Shift+F1..F12 as F13..F24.
  if (number > 12) return keys::function_key_scan_code(number - 12, keys::Held::kShift);
  return keys::function_key_scan_code(number, keys::Held::kNone);
}

}  // namespace

std::string key_text_for_code(int code, std::string_view name) {
  if (code == KEY_ENTER) return keys::kEnter;
  if (code == KEY_BACKSPACE) return keys::kBackspace;
  for (const auto& key : kCodeKeys) {
    if (key.code == code) return extended(key.scan_code);
  }
  if (code >= KEY_F0 && code <= KEY_F(63)) {
    if (auto scan = function_key_scan_code(code)) return extended(*scan);
    // A code in the function-key range ends here even without a scan code; it is not looked up by
    // name.
    return "";
  }
  for (const auto& key : kNamedKeys) {
    if (key.name == name) return extended(key.scan_code);
  }
  return "";
}

std::string key_text_for_character(char32_t character) {
  switch (character) {
    case U'\r':
    case U'\n': return keys::kEnter;
    case 0x7F:
    case U'\b': return keys::kBackspace;
    case 0:  // Ctrl+Space / Ctrl+@ is an extended key on the PC.
      return extended(0x03);
    default: break;
  }
  // Control codes not handled above pass unchanged: Tab stays character 9.
  if (character < 0x20) return std::string(1, static_cast<char>(character));
  // Codes below 0x20 are pictures in code page 437 but control keys in a key text. Without the
  // bound, U+263A at code 1 would read as Ctrl+A.
  if (auto code = unicode_to_cp437(character); code && *code >= 0x20) {
    return std::string(1, static_cast<char>(*code));
  }
  return "";
}

ReplyForm reply_form(std::string_view text) {
  if (text.empty() || text[0] != kEscape) return ReplyForm::kNone;
  if (text.size() == 1) return ReplyForm::kBegun;
  // The text has at least two characters here, so this is at worst empty and never out of range.
  const std::string_view rest = text.substr(2);
  if (text[1] == '[') {
    for (std::size_t at = 0; at < rest.size(); ++at) {
      const auto code = static_cast<unsigned char>(rest[at]);
      if (code >= 0x20 && code <= 0x3F) continue;  // parameters, intermediates
      // The final byte must also be the last one; text after it means this is not a single reply.
      if (at + 1 != rest.size()) return ReplyForm::kNone;
      // "ESC [ 8;25;80 t" and "ESC [ ?62 c" are whole replies. "ESC [ A", an arrow key, falls
      // through to kNone.
      if (rest[at] == 't' || (rest[at] == 'c' && rest.starts_with('?'))) return ReplyForm::kWhole;
      return ReplyForm::kNone;
    }
    return ReplyForm::kBegun;
  }
  if (!begins_string(text[1])) return ReplyForm::kNone;
  for (std::size_t at = 0; at < rest.size(); ++at) {
    if (printable(rest[at])) continue;
    const bool last = at + 1 == rest.size();
    if (rest[at] == kBell) return last ? ReplyForm::kWhole : ReplyForm::kNone;
    if (rest[at] != kEscape) return ReplyForm::kNone;
    // This ESC may be the first half of ST, so the next byte decides.
    if (last) return ReplyForm::kBegun;
    return rest[at + 1] == '\\' && at + 2 == rest.size() ? ReplyForm::kWhole : ReplyForm::kNone;
  }
  return ReplyForm::kBegun;
}

std::string alt_key_text(char32_t letter) {
  // Both cases index the table from 0, so Alt+a and Alt+A give the same text.
  if (letter >= U'a' && letter <= U'z') return extended(keys::kLetterScanCodes[letter - U'a']);
  if (letter >= U'A' && letter <= U'Z') return extended(keys::kLetterScanCodes[letter - U'A']);
  return "";
}

std::vector<std::string> key_texts_typed_ahead(std::string_view bytes, InputEncoding encoding) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] == kEscape) {
      // Only the ESC is skipped when no introducer follows: ESC x leaves x to be read as a key in
      // the next round.
      ++at;
      if (at < bytes.size() && begins_string(bytes[at])) {
        at = past_string(bytes, at + 1);
      } else if (at < bytes.size() && (bytes[at] == '[' || bytes[at] == 'O')) {
        // Its parameters, then its final byte; anything else ends it and is a key.
        ++at;
        while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F) ++at;
        if (at < bytes.size() && bytes[at] >= 0x40 && bytes[at] <= 0x7E) ++at;
      }
      continue;
    }
    // Without UTF-8 the byte's value is the character. The unsigned cast keeps 0xE9 from turning
    // negative where char is signed.
    Decoded decoded{static_cast<unsigned char>(bytes[at]), 1};
    if (encoding == InputEncoding::kUtf8) decoded = decode_utf8(bytes, at);
    // Advancing before the check passes over input that decodes to no character, instead of
    // meeting it again forever.
    at += decoded.length;
    if (!decoded.character) continue;
    std::string text = key_text_for_character(*decoded.character);
    if (!text.empty()) keys.push_back(std::move(text));
  }
  return keys;
}

}  // namespace console::terminal
