// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/browser/browser_keys.h"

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

// F1..F12 by their number, 1..12; none for another key.
std::optional<int> function_key_number(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] == '0') return std::nullopt;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number > 12) return std::nullopt;
  return number;
}

// As the PC keyboard tells the combinations apart: AltGr is Alt there.
keys::Held pc_held(Held held) {
  switch (held) {
    case Held::kNone: return keys::Held::kNone;
    case Held::kShift: return keys::Held::kShift;
    case Held::kCtrl: return keys::Held::kCtrl;
    case Held::kAlt:
    case Held::kAltGr: return keys::Held::kAlt;
  }
  return keys::Held::kNone;
}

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
  if (auto number = function_key_number(key)) {
    return extended(*keys::function_key_scan_code(*number, pc_held(held)));
  }
  if (held == Held::kCtrl || held == Held::kAlt) {
    if (auto letter = letter_of(key, code)) {
      if (held == Held::kCtrl) return std::string(1, static_cast<char>(*letter + 1));
      return extended(keys::kLetterScanCodes[static_cast<std::size_t>(*letter)]);
    }
    if (auto digit = digit_row_of(code)) {
      if (held == Held::kAlt) return extended(keys::alt_digit_scan_code(*digit));
      if (*digit == 2) return extended(0x03);  // Ctrl+@
    }
    return "";
  }
  if (auto typed = typed_character(key)) return std::string(1, static_cast<char>(*typed));
  return "";
}

}  // namespace console::browser
