// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace console::window {
namespace {

using keys::extended;

// One row of the key table: a key going down with the modifiers held, and the text expected from
// that event alone.
struct KeyDownCase {
  // Printed when the row fails, as the rows share one test body.
  const char* name;
  SDL_Keycode key;
  // SDL's KMOD_ bits, which tell left from right. Either Ctrl or Shift key will do in the rows,
  // but Alt counts only on the left: the right one is AltGr.
  std::uint16_t modifiers;
  // Empty when the key down gives no text, either because the character arrives as text input or
  // because the key has no text of its own. It is a std::string because an extended key's text
  // starts with a zero byte, which would end a C string.
  std::string text;
};

class KeyGoingDown : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyGoingDown, GivesThePcKeyText) {
  const auto& key = GetParam();
  EXPECT_EQ(key_text_for_key_down(key.key, key.modifiers), key.text) << key.name;
}

// The rows need these values as 16-bit modifiers; a row with kNum shows whether Num Lock changes
// what the key means.
constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::uint16_t kNum = KMOD_NUM;

// Keypad 9 gives extended(0x49) without Num Lock, the code of PgUp, whose row spells out the two
// bytes as zero and 'I'; with Num Lock it gives nothing, as the digit is typed. Function key codes
// run from F1 at 0x3B to F10 at 0x44, but F11 jumps to 0x85. Alt codes follow the key's place on
// the keyboard, not the alphabet: Q is 0x10 and A is 0x1E. Ctrl with a letter gives the letter's
// number, so Ctrl+Z is 26, or 0x1A.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyGoingDown,
    testing::Values(KeyDownCase{"Up", SDLK_UP, kNone, extended(0x48)},
                    KeyDownCase{"Down", SDLK_DOWN, kNone, extended(0x50)},
                    KeyDownCase{"Left", SDLK_LEFT, kNone, extended(0x4B)},
                    KeyDownCase{"Right", SDLK_RIGHT, kNone, extended(0x4D)},
                    KeyDownCase{"Home", SDLK_HOME, kNone, extended(0x47)},
                    KeyDownCase{"End", SDLK_END, kNone, extended(0x4F)},
                    KeyDownCase{"PgUp", SDLK_PAGEUP, kNone, std::string{'\0', 'I'}},
                    KeyDownCase{"PgDn", SDLK_PAGEDOWN, kNone, extended(0x51)},
                    KeyDownCase{"Ins", SDLK_INSERT, kNone, extended(0x52)},
                    KeyDownCase{"Del", SDLK_DELETE, kNone, extended(0x53)},
                    KeyDownCase{"Up with Num Lock", SDLK_UP, kNum, extended(0x48)},
                    KeyDownCase{"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, extended(0x73)},
                    KeyDownCase{"Ctrl+Right", SDLK_RIGHT, KMOD_RCTRL, extended(0x74)},
                    KeyDownCase{"Ctrl+End", SDLK_END, KMOD_LCTRL, extended(0x75)},
                    KeyDownCase{"Ctrl+Home", SDLK_HOME, KMOD_LCTRL, extended(0x77)},
                    KeyDownCase{"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, extended(0x84)},
                    KeyDownCase{"Ctrl+PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, extended(0x76)},
                    KeyDownCase{"keypad 9 without Num Lock", SDLK_KP_9, kNone, extended(0x49)},
                    KeyDownCase{"keypad 4 without Num Lock", SDLK_KP_4, kNone, extended(0x4B)},
                    KeyDownCase{"keypad . without Num Lock", SDLK_KP_PERIOD, kNone, extended(0x53)},
                    KeyDownCase{"keypad 9 types 9 with Num Lock", SDLK_KP_9, kNum, ""},
                    KeyDownCase{"keypad plus types", SDLK_KP_PLUS, kNone, ""},
                    KeyDownCase{"F1", SDLK_F1, kNone, extended(0x3B)},
                    KeyDownCase{"F10", SDLK_F10, kNone, extended(0x44)},
                    KeyDownCase{"F11", SDLK_F11, kNone, extended(0x85)},
                    KeyDownCase{"F12", SDLK_F12, kNone, extended(0x86)},
                    KeyDownCase{"Shift+F1", SDLK_F1, KMOD_LSHIFT, extended(0x54)},
                    KeyDownCase{"Ctrl+F1", SDLK_F1, KMOD_LCTRL, extended(0x5E)},
                    KeyDownCase{"Alt+F10", SDLK_F10, KMOD_LALT, extended(0x71)},
                    KeyDownCase{"Shift+F12", SDLK_F12, KMOD_RSHIFT, extended(0x88)},
                    KeyDownCase{"Enter", SDLK_RETURN, kNone, "\r"},
                    KeyDownCase{"keypad Enter", SDLK_KP_ENTER, kNum, "\r"},
                    KeyDownCase{"Esc", SDLK_ESCAPE, kNone, "\x1b"},
                    KeyDownCase{"Backspace", SDLK_BACKSPACE, kNone, "\b"},
                    KeyDownCase{"Tab", SDLK_TAB, kNone, "\t"},
                    KeyDownCase{"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, extended(0x0F)},
                    KeyDownCase{"Ctrl+C", SDLK_c, KMOD_LCTRL, "\x03"},
                    KeyDownCase{"Ctrl+A", SDLK_a, KMOD_RCTRL, "\x01"},
                    KeyDownCase{"Ctrl+Z", SDLK_z, KMOD_LCTRL, "\x1a"},
                    KeyDownCase{"Ctrl+Break", SDLK_PAUSE, KMOD_LCTRL, "\x03"},
                    KeyDownCase{"Pause alone", SDLK_PAUSE, kNone, ""},
                    KeyDownCase{"Ctrl+2 is Ctrl+@", SDLK_2, KMOD_LCTRL, extended(0x03)},
                    KeyDownCase{"Alt+A", SDLK_a, KMOD_LALT, extended(0x1E)},
                    KeyDownCase{"Alt+Q", SDLK_q, KMOD_LALT, extended(0x10)},
                    KeyDownCase{"Alt+Z", SDLK_z, KMOD_LALT, extended(0x2C)},
                    KeyDownCase{"Alt+1", SDLK_1, KMOD_LALT, extended(0x78)},
                    KeyDownCase{"Alt+0", SDLK_0, KMOD_LALT, extended(0x81)},
                    KeyDownCase{"AltGr+Q types through text input", SDLK_q, KMOD_RALT, ""},
                    KeyDownCase{"a types through text input", SDLK_a, kNone, ""},
                    KeyDownCase{"Shift+A types through text input", SDLK_a, KMOD_LSHIFT, ""},
                    KeyDownCase{"equals types through text input", SDLK_EQUALS, KMOD_LSHIFT, ""},
                    KeyDownCase{"space types through text input", SDLK_SPACE, kNone, ""},
                    KeyDownCase{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, ""},
                    KeyDownCase{"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, ""}));

// One row of the typed text table: the UTF-8 that comes in and the key texts it becomes.
struct TextCase {
  const char* name;
  const char* utf8;
  // One entry for each character kept, in the order typed; an empty list means that nothing is
  // left of the text.
  std::vector<std::string> texts;
};

class TypedText : public testing::TestWithParam<TextCase> {};

TEST_P(TypedText, GivesOneKeyTextPerCodePageCharacter) {
  const auto& text = GetParam();
  EXPECT_EQ(key_texts_for_text(text.utf8), text.texts) << text.name;
}

// The expected bytes are those of code page 437: e acute, two bytes in UTF-8, becomes the single
// byte 0x82. A character without a place there is left out and the rest still counts, so euro then
// x gives just x. In the broken sequence the escape ends before the x, which is no hex digit, so a
// lead byte without its continuation is dropped and the x survives.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedText,
    testing::Values(
        TextCase{"plus", "+", {"+"}}, TextCase{"minus", "-", {"-"}}, TextCase{"letter", "a", {"a"}},
        TextCase{"space", " ", {" "}}, TextCase{"tilde", "~", {"~"}},
        TextCase{"e acute", "\xC3\xA9", {"\x82"}}, TextCase{"u diaeresis", "\xC3\xBC", {"\x81"}},
        TextCase{"pound", "\xC2\xA3", {"\x9C"}}, TextCase{"one half", "\xC2\xBD", {"\xAB"}},
        TextCase{"two at once", "ab", {"a", "b"}},
        TextCase{"euro has no code page form", "\xE2\x82\xAC", {}},
        TextCase{"euro then x",
                 "\xE2\x82\xAC"
                 "x",
                 {"x"}},
        TextCase{"smiley stands for a control code", "\xE2\x98\xBA", {}},
        TextCase{"broken sequence then x", "\xC3x", {"x"}}, TextCase{"delete", "\x7F", {}}));

}  // namespace
}  // namespace console::window
