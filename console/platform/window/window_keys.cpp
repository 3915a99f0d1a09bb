// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/window_keys.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/keys.h"

namespace console::window {
namespace {

using keys::extended;
using keys::Held;

// Turns SDL key-down events and text input into PC key texts. A key going down is first reduced to
// one held modifier, Alt before Ctrl before Shift, then tried as a fixed key, a movement key, a
// function key, a letter and a digit. An unmodified letter or digit yields "" there, because its
// character arrives as text input, which the second path decodes from UTF-8 to code page 437.
// Neither path keeps state between calls.
Held held_of(std::uint16_t modifiers) {
  if ((modifiers & KMOD_LALT) != 0) return Held::kAlt;
  if ((modifiers & KMOD_CTRL) != 0) return Held::kCtrl;
  if ((modifiers & KMOD_SHIFT) != 0) return Held::kShift;
  return Held::kNone;
}

// The cursor block and its keypad twins (the keypad only with Num Lock off): plain and
// with Ctrl.
struct MovementKey {
  SDL_Keycode key;
  SDL_Keycode keypad;
  int plain;
  int with_ctrl;
};

constexpr std::array kMovementKeys{
    MovementKey{SDLK_UP, SDLK_KP_8, 0x48, 0x8D},
    MovementKey{SDLK_DOWN, SDLK_KP_2, 0x50, 0x91},
    MovementKey{SDLK_LEFT, SDLK_KP_4, 0x4B, 0x73},
    MovementKey{SDLK_RIGHT, SDLK_KP_6, 0x4D, 0x74},
    MovementKey{SDLK_HOME, SDLK_KP_7, 0x47, 0x77},
    MovementKey{SDLK_END, SDLK_KP_1, 0x4F, 0x75},
    MovementKey{SDLK_PAGEUP, SDLK_KP_9, 0x49, 0x84},
    MovementKey{SDLK_PAGEDOWN, SDLK_KP_3, 0x51, 0x76},
    MovementKey{SDLK_INSERT, SDLK_KP_0, 0x52, 0x92},
    MovementKey{SDLK_DELETE, SDLK_KP_PERIOD, 0x53, 0x93},
};

// F1..F12 by their number, 1..12; none for another key.
std::optional<int> function_key_number(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<int>(key - SDLK_F1) + 1;
  if (key == SDLK_F11) return 11;
  if (key == SDLK_F12) return 12;
  return std::nullopt;
}

// Only Ctrl selects the second code; Shift and Alt give the plain one. With Num Lock on, a keypad
// key matches nothing here, so its digit can come through text input without a movement as well.
std::string movement_key_text(SDL_Keycode key, std::uint16_t modifiers, Held held) {
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  for (const auto& movement : kMovementKeys) {
    const bool on_keypad = key == movement.keypad && !num_lock;
    if (key == movement.key || on_keypad) {
      return extended(held == Held::kCtrl ? movement.with_ctrl : movement.plain);
    }
  }
  return "";
}

}  // namespace

std::string key_text_for_key_down(SDL_Keycode key, std::uint16_t modifiers) {
  const Held held = held_of(modifiers);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::kEnter;
    case SDLK_ESCAPE: return keys::kEscape;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return held == Held::kShift ? extended(0x0F) : keys::kTab;
    case SDLK_PAUSE:  // Ctrl+Break
    case SDLK_CANCEL: return held == Held::kCtrl ? keys::kCtrlC : "";
    default: break;
  }
  if (auto text = movement_key_text(key, modifiers, held); !text.empty()) return text;
  if (auto number = function_key_number(key)) {
    return extended(*keys::function_key_scan_code(*number, held));
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    const int letter = static_cast<int>(key - SDLK_a);
    // Ctrl+A is character 1, Ctrl+C 3 and Ctrl+Z 26.
    if (held == Held::kCtrl) return std::string(1, static_cast<char>(letter + 1));
    if (held == Held::kAlt) return extended(keys::kLetterScanCodes[letter]);
    return "";
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    const int digit = static_cast<int>(key - SDLK_0);
    if (held == Held::kAlt) return extended(keys::alt_digit_scan_code(digit));
    if (held == Held::kCtrl && digit == 2) return extended(0x03);  // Ctrl+@
    return "";
  }
  return "";
}

std::vector<std::string> key_texts_for_text(std::string_view utf8) {
  std::vector<std::string> texts;
  for (std::size_t place = 0; place < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[place]);
    // A stray continuation byte (0x80..0xBF) gets length 1 and is then rejected by the test for
    // whole.
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The shift leaves the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9, 0xC3 gives 3, and 3 * 64 + 0x29 is 0xE9.
    char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
    bool whole =
        place + static_cast<std::size_t>(length) <= utf8.size() && (length > 1 || lead < 0x80);
    for (int next = 1; whole && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(utf8[place + static_cast<std::size_t>(next)]);
      whole = (byte & 0xC0) == 0x80;
      character = (character << 6) | (byte & 0x3F);
    }
    // Stepping a single byte past a broken sequence lets a valid character right behind it still
    // be decoded.
    place += whole ? static_cast<std::size_t>(length) : 1;  // a broken sequence gives nothing
    if (!whole || character < 0x20 || character == 0x7F) continue;
    // A code below 0x20 would read as a control key such as Enter, so it is dropped.
    if (auto code = unicode_to_cp437(character); code && *code >= 0x20) {
      texts.emplace_back(1, static_cast<char>(*code));
    }
  }
  return texts;
}

}  // namespace console::window
