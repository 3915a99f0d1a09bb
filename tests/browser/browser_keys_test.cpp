// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"

namespace console::browser {
namespace {

using keys::extended;

// Checks, row by row, how a browser key event (key, code and modifiers) becomes the text the
// console reads, and which events toggle the full screen. Each table feeds one parameterised test:
// the row goes to the function under test and the result is compared with the row's last field.
// The two tables meet at Alt+Enter, which must give no key text in the first and toggle the screen
// in the second.
struct KeyDownCase {
  const char* name;
  const char* key;
  const char* code;
  // A bit mask: kShift, kCtrl, kAlt and kMeta are joined with |, as in kCtrl | kAlt.
  int modifiers;
  // A std::string and not a const char*, because a key text can begin with a zero byte: as a C
  // string the one for PgUp would be read as empty.
  std::string text;
};

class KeyGoingDown : public testing::TestWithParam<KeyDownCase> {};

// An empty expected text means that the key types nothing and the console should not see it, as
// for a dead key or Shift alone.
TEST_P(KeyGoingDown, GivesTheKeyTextTheWindowGives) {
  const auto& key = GetParam();
  // The suite has no name generator, so gtest numbers the cases; the streamed name tells which row
  // failed.
  EXPECT_EQ(key_text_for_key_down(key.key, key.code, key.modifiers), key.text) << key.name;
}

// The mask with no bit set, for a key pressed without modifiers.
constexpr int kNone = 0;

// Rows that differ in one field show which field decides. Ctrl+A with code KeyQ still gives 1, so
// the key's character counts before its place; a Cyrillic letter has no control code, so there
// KeyC decides and gives 3. Alt goes by the place: KeyA gives extended(0x1E) even where the key
// reads as another character. Ctrl with Alt types the character itself, except on Delete. The PgUp
// row spells out its two bytes, zero and 'I' (0x49), while the keypad 9 row expects extended(0x49)
// for the same key, which pins the layout of extended.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyGoingDown,
    testing::Values(
        KeyDownCase{"Up", "ArrowUp", "ArrowUp", kNone, extended(0x48)},
        KeyDownCase{"Down", "ArrowDown", "ArrowDown", kNone, extended(0x50)},
        KeyDownCase{"Left", "ArrowLeft", "ArrowLeft", kNone, extended(0x4B)},
        KeyDownCase{"Right", "ArrowRight", "ArrowRight", kNone, extended(0x4D)},
        KeyDownCase{"Home", "Home", "Home", kNone, extended(0x47)},
        KeyDownCase{"End", "End", "End", kNone, extended(0x4F)},
        KeyDownCase{"PgUp", "PageUp", "PageUp", kNone, std::string{'\0', 'I'}},
        KeyDownCase{"PgDn", "PageDown", "PageDown", kNone, extended(0x51)},
        KeyDownCase{"Ins", "Insert", "Insert", kNone, extended(0x52)},
        KeyDownCase{"Del", "Delete", "Delete", kNone, extended(0x53)},
        KeyDownCase{"Shift+Up", "ArrowUp", "ArrowUp", kShift, extended(0x48)},
        KeyDownCase{"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, extended(0x73)},
        KeyDownCase{"Ctrl+Right", "ArrowRight", "ArrowRight", kCtrl, extended(0x74)},
        KeyDownCase{"Ctrl+End", "End", "End", kCtrl, extended(0x75)},
        KeyDownCase{"Ctrl+Home", "Home", "Home", kCtrl, extended(0x77)},
        KeyDownCase{"Ctrl+PgUp", "PageUp", "PageUp", kCtrl, extended(0x84)},
        KeyDownCase{"Ctrl+PgDn", "PageDown", "PageDown", kCtrl, extended(0x76)},
        KeyDownCase{"Ctrl+Alt+Del is Del", "Delete", "Delete", kCtrl | kAlt, extended(0x53)},
        KeyDownCase{"keypad 9 without Num Lock", "PageUp", "Numpad9", kNone, extended(0x49)},
        KeyDownCase{"keypad 4 without Num Lock", "ArrowLeft", "Numpad4", kNone, extended(0x4B)},
        KeyDownCase{"keypad . without Num Lock", "Delete", "NumpadDecimal", kNone, extended(0x53)},
        KeyDownCase{"keypad 5 without Num Lock", "Clear", "Numpad5", kNone, ""},
        KeyDownCase{"keypad 9 types 9 with Num Lock", "9", "Numpad9", kNone, "9"},
        KeyDownCase{"keypad plus types", "+", "NumpadAdd", kNone, "+"},
        KeyDownCase{"F1", "F1", "F1", kNone, extended(0x3B)},
        KeyDownCase{"F10", "F10", "F10", kNone, extended(0x44)},
        KeyDownCase{"F11", "F11", "F11", kNone, extended(0x85)},
        KeyDownCase{"F12", "F12", "F12", kNone, extended(0x86)},
        KeyDownCase{"F13 is no PC key", "F13", "F13", kNone, ""},
        KeyDownCase{"Shift+F1", "F1", "F1", kShift, extended(0x54)},
        KeyDownCase{"Ctrl+F1", "F1", "F1", kCtrl, extended(0x5E)},
        KeyDownCase{"Alt+F10", "F10", "F10", kAlt, extended(0x71)},
        KeyDownCase{"Shift+F12", "F12", "F12", kShift, extended(0x88)},
        KeyDownCase{"Enter", "Enter", "Enter", kNone, "\r"},
        KeyDownCase{"keypad Enter", "Enter", "NumpadEnter", kNone, "\r"},
        KeyDownCase{"Alt+Enter is the full screen", "Enter", "Enter", kAlt, ""},
        KeyDownCase{"Esc", "Escape", "Escape", kNone, "\x1b"},
        KeyDownCase{"Backspace", "Backspace", "Backspace", kNone, "\b"},
        KeyDownCase{"Tab", "Tab", "Tab", kNone, "\t"},
        KeyDownCase{"Shift+Tab", "Tab", "Tab", kShift, extended(0x0F)},
        KeyDownCase{"Ctrl+C is the Break key", "c", "KeyC", kCtrl, keys::kCtrlC},
        KeyDownCase{"Ctrl+A", "a", "KeyA", kCtrl, "\x01"},
        KeyDownCase{"Ctrl+Z", "z", "KeyZ", kCtrl, "\x1a"},
        KeyDownCase{"Ctrl+Shift+A", "A", "KeyA", kCtrl | kShift, "\x01"},
        KeyDownCase{"Ctrl+A on a French layout", "a", "KeyQ", kCtrl, "\x01"},
        KeyDownCase{"Ctrl+C on a Russian layout", "\xD1\x81", "KeyC", kCtrl, "\x03"},
        KeyDownCase{"Ctrl+Break", "Cancel", "Pause", kCtrl, "\x03"},
        KeyDownCase{"Ctrl+Pause", "Pause", "Pause", kCtrl, "\x03"},
        KeyDownCase{"Pause alone", "Pause", "Pause", kNone, ""},
        KeyDownCase{"Ctrl+2 is Ctrl+@", "2", "Digit2", kCtrl, extended(0x03)},
        KeyDownCase{"Ctrl+1 gives nothing", "1", "Digit1", kCtrl, ""},
        KeyDownCase{"Alt+A", "a", "KeyA", kAlt, extended(0x1E)},
        KeyDownCase{"Alt+Q", "q", "KeyQ", kAlt, extended(0x10)},
        KeyDownCase{"Alt+Z", "z", "KeyZ", kAlt, extended(0x2C)},
        KeyDownCase{"Alt+A where Alt types a character", "\xC3\xA5", "KeyA", kAlt, extended(0x1E)},
        KeyDownCase{"Alt+1", "1", "Digit1", kAlt, extended(0x78)},
        KeyDownCase{"Alt+0", "0", "Digit0", kAlt, extended(0x81)},
        KeyDownCase{"Ctrl+Alt types as AltGr", "@", "KeyQ", kCtrl | kAlt, "@"},
        KeyDownCase{"a", "a", "KeyA", kNone, "a"}, KeyDownCase{"Shift+A", "A", "KeyA", kShift, "A"},
        KeyDownCase{"shifted equals is plus", "+", "Equal", kShift, "+"},
        KeyDownCase{"minus", "-", "Minus", kNone, "-"},
        KeyDownCase{"space", " ", "Space", kNone, " "},
        KeyDownCase{"tilde", "~", "Backquote", kShift, "~"},
        KeyDownCase{"e acute in code page 437", "\xC3\xA9", "Digit2", kNone, "\x82"},
        KeyDownCase{"pound in code page 437", "\xC2\xA3", "Digit3", kShift, "\x9C"},
        KeyDownCase{"euro has no code page form", "\xE2\x82\xAC", "KeyE", kCtrl | kAlt, ""},
        KeyDownCase{"smiley stands for a control code", "\xE2\x98\xBA", "KeyA", kNone, ""},
        KeyDownCase{"a dead key", "Dead", "BracketLeft", kNone, ""},
        KeyDownCase{"a key the browser cannot name", "Unidentified", "", kNone, ""},
        KeyDownCase{"Meta+A is the system's", "a", "KeyA", kMeta, ""},
        KeyDownCase{"Meta+Up is the system's", "ArrowUp", "ArrowUp", kMeta, ""},
        KeyDownCase{"Shift alone", "Shift", "ShiftLeft", kShift, ""},
        KeyDownCase{"Ctrl alone", "Control", "ControlRight", kCtrl, ""},
        KeyDownCase{"Alt alone", "Alt", "AltLeft", kAlt, ""}));

// No code field here: toggles_full_screen is given the key's name and the modifiers, so both Enter
// keys look alike to it.
struct FullScreenCase {
  const char* name;
  const char* key;
  int modifiers;
  bool toggles;
};

class FullScreenKey : public testing::TestWithParam<FullScreenCase> {};

// "Alone" leaves room for Shift: the rows accept it beside Alt but refuse Ctrl.
TEST_P(FullScreenKey, IsAltEnterAlone) {
  const auto& key = GetParam();
  EXPECT_EQ(toggles_full_screen(key.key, key.modifiers), key.toggles) << key.name;
}

// Neither a plain test of the Alt bit nor a comparison with kAlt would pass all rows.
// Ctrl+Alt+Enter has the Alt bit and must give false, while Shift+Alt+Enter is not equal to kAlt
// and must give true. Alt+F shows that the key matters as well as the modifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, FullScreenKey,
    testing::Values(FullScreenCase{"Alt+Enter", "Enter", kAlt, true},
                    FullScreenCase{"Shift+Alt+Enter", "Enter", kAlt | kShift, true},
                    FullScreenCase{"Enter", "Enter", kNone, false},
                    FullScreenCase{"Ctrl+Alt+Enter", "Enter", kCtrl | kAlt, false},
                    FullScreenCase{"Alt+F", "f", kAlt, false}));

}  // namespace
}  // namespace console::browser
