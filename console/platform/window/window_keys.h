// SPDX-License-Identifier: GPL-2.0-or-later
// Keys of the window as the key texts of the PC keyboard. Characters come from SDL's text
// input (so the layout decides: shifted "=" is "+", the keypad gives "+" and "-"); keys that
// type no character (arrows, function keys, Enter, Ctrl and Alt combinations) come from the
// key going down, as character 0 + their PC scan code or as a control character.
//
// Invariants: every text returned is a key text as poll_key returns it: one character, or
// character 0 + scan code; "" means the key gives nothing here. Alt means the left Alt key
// only, so that AltGr keeps typing the characters of its layout.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console::window {

// The key text of a key going down with these modifiers (SDL_Keymod bits), "" when the
// key types its character through text input instead, or gives nothing.
std::string key_text_for_key_down(SDL_Keycode key, std::uint16_t modifiers);

// The key texts of a text input event (UTF-8): one a character, in code page 437; a
// character without a code page 437 form, or a control character, gives none.
std::vector<std::string> key_texts_for_text(std::string_view utf8);

}  // namespace console::window
