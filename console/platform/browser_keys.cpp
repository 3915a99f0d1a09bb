#include "console/platform/browser_keys.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/keys.h"

namespace console::browser {
namespace {

using keys::extended;

enum class Held { kNone, kShift, kCtrl, kAlt, kAltGr };

Held held_of(int modifiers) {
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool alt = (modifiers & kAlt) != 0;
  if (ctrl && alt) return Held::kAltGr;
  if (alt) return Held::kAlt;
  if (ctrl) return Held::kCtrl;
  if ((modifiers & kShift) != 0) return Held::kShift;
  return Held::kNone;
}

// The cursor block (and the keypad with Num Lock off, which names the same keys): plain
// and with Ctrl.
struct MovementKey {
  std::string_view key;
  int plain;
  int with_ctrl;
};

constexpr std::array kMovementKeys{
    MovementKey{"ArrowUp", 0x48, 0x8D},   MovementKey{"ArrowDown", 0x50, 0x91},
    MovementKey{"ArrowLeft", 0x4B, 0x73}, MovementKey{"ArrowRight", 0x4D, 0x74},
    MovementKey{"Home", 0x47, 0x77},      MovementKey{"End", 0x4F, 0x75},
    MovementKey{"PageUp", 0x49, 0x84},    MovementKey{"PageDown", 0x51, 0x76},
    MovementKey{"Insert", 0x52, 0x92},    MovementKey{"Delete", 0x53, 0x93},
};

// F1..F10: plain, Shift, Ctrl, Alt; F11 and F12 have codes of their own.
std::optional<int> function_key_scan_code(std::string_view key, Held held) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 12 || (key[1] == '0')) return std::nullopt;
  const bool alt = held == Held::kAlt || held == Held::kAltGr;
  if (number <= 10) {
    const int index = number - 1;
    if (alt) return 0x68 + index;
    if (held == Held::kCtrl) return 0x5E + index;
    if (held == Held::kShift) return 0x54 + index;
    return 0x3B + index;
  }
  const int index = number - 11;
  if (alt) return 0x8B + index;
  if (held == Held::kCtrl) return 0x89 + index;
  if (held == Held::kShift) return 0x87 + index;
  return 0x85 + index;
}

// PC scan codes of the letter keys, A to Z.
constexpr std::array<int, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The letter of a Ctrl or Alt combination, 0..25: the one the layout types, else the one
// the key's place has ("KeyA"), for layouts whose letters are not Latin.
std::optional<int> letter_of(std::string_view key, std::string_view code) {
  if (key.size() == 1) {
    const char typed = key[0];
    if (typed >= 'a' && typed <= 'z') return typed - 'a';
    if (typed >= 'A' && typed <= 'Z') return typed - 'A';
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3] - 'A';
  }
  return std::nullopt;
}

// The digit of the digit row (not the keypad), by place: Alt and Ctrl combinations.
std::optional<int> digit_row_of(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5] - '0';
  }
  return std::nullopt;
}

// The one character of `key` in code page 437; none for a name, several characters, a
// control character or one without a code page 437 form.
std::optional<std::uint8_t> typed_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const Decoded decoded = decode_utf8(key, 0);
  if (!decoded.character || decoded.length != key.size()) return std::nullopt;
  const char32_t character = *decoded.character;
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  const auto code = unicode_to_cp437(character);
  if (!code || *code < 0x20) return std::nullopt;
  return code;
}

}  // namespace

bool toggles_full_screen(std::string_view key, int modifiers) {
  return key == "Enter" && (modifiers & kAlt) != 0 && (modifiers & (kCtrl | kMeta)) == 0;
}

std::string key_text_for_key_down(std::string_view key, std::string_view code, int modifiers) {
  if ((modifiers & kMeta) != 0 || toggles_full_screen(key, modifiers)) return "";
  const Held held = held_of(modifiers);
  if (key == "Enter") return keys::kEnter;
  if (key == "Escape") return keys::kEscape;
  if (key == "Backspace") return keys::kBackspace;
  if (key == "Tab") return held == Held::kShift ? extended(0x0F) : keys::kTab;
  if (key == "Pause" || key == "Cancel") return held == Held::kCtrl ? keys::kCtrlC : "";
  for (const auto& movement : kMovementKeys) {
    if (key == movement.key)
      return extended(held == Held::kCtrl ? movement.with_ctrl : movement.plain);
  }
  if (auto scan = function_key_scan_code(key, held)) return extended(*scan);
  if (held == Held::kCtrl || held == Held::kAlt) {
    if (auto letter = letter_of(key, code)) {
      if (held == Held::kCtrl) return std::string(1, static_cast<char>(*letter + 1));
      return extended(kLetterScanCodes[static_cast<std::size_t>(*letter)]);
    }
    if (auto digit = digit_row_of(code)) {
      if (held == Held::kAlt) return extended(*digit == 0 ? 0x81 : 0x77 + *digit);
      if (*digit == 2) return extended(0x03);  // Ctrl+@
    }
    return "";
  }
  if (auto typed = typed_character(key)) return std::string(1, static_cast<char>(*typed));
  return "";
}

}  // namespace console::browser
