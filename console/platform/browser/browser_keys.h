// SPDX-License-Identifier: GPL-2.0-or-later
// Keys of the browser page as the key texts of the PC keyboard, exactly as the window gives
// them. A DOM keydown says both what it types (`key`: "a", "A", "é", or a name such as
// "ArrowUp", "F1", "Enter") and where it sits (`code`: "KeyA", "Digit2", "Numpad9"); the
// character typed decides the ordinary keys (so the layout decides, and the keypad gives
// digits only with Num Lock on, as the browser reports it), the place decides Ctrl and Alt
// combinations where the layout types no Latin letter.
//
// Invariants: every text returned is a key text as poll_key returns it: one character (a
// typed one in code page 437), or character 0 + scan code; "" means the key gives nothing.
// Alt+Enter gives no key: it is the page's full screen. Ctrl and Alt together type as
// AltGr does; Meta (the system's own shortcuts) gives nothing.
#pragma once

#include <string>
#include <string_view>

namespace console::browser {

// The modifier bits of a keydown, as the page hands them over.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
inline constexpr int kMeta = 8;

// The key text of a DOM keydown (`key` as UTF-8), "" when it gives none.
std::string key_text_for_key_down(std::string_view key, std::string_view code, int modifiers);

// Alt+Enter: the page shows the picture full screen, or stops doing so.
bool toggles_full_screen(std::string_view key, int modifiers);

}  // namespace console::browser
