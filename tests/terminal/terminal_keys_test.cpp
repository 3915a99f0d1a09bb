// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input to key texts: the table poll_key's callers rely on.
#include "console/platform/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace console::terminal {
namespace {

// Runs tables of terminal input through the functions that make key texts of it, with a table for
// each way input arrives: curses codes with their names, single characters, letters typed with
// Alt, and bytes read ahead. The last test covers reply_form, which tells a terminal's replies
// from keys. A key without a character is expected as two chars, a NUL and a scan code; ext builds
// it from a brace list because a plain string literal would end at the NUL. An empty text means
// the input is dropped.
std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The name is an input too: it goes to the function under test along with the number, besides
// labelling a failure.
struct CodeCase {
  int code;
  const char* name;
  std::string expected;
};

TEST(TerminalKeys, FunctionKeyCodesBecomeScanCodes) {
  // F1 to F10 run on from 0x3B, so F10 is 0x3B + 9 = 0x44, but F11 and F12 jump to 0x85 and 0x86,
  // and F13 to 0x54. The keypad corners KEY_A1 and KEY_C3 give the same texts as Home and PgDn.
  const CodeCase cases[] = {
      {KEY_UP, "KEY_UP", ext(0x48)},       {KEY_DOWN, "KEY_DOWN", ext(0x50)},
      {KEY_LEFT, "KEY_LEFT", ext(0x4B)},   {KEY_RIGHT, "KEY_RIGHT", ext(0x4D)},
      {KEY_HOME, "KEY_HOME", ext(0x47)},   {KEY_END, "KEY_END", ext(0x4F)},
      {KEY_PPAGE, "KEY_PPAGE", ext(0x49)}, {KEY_NPAGE, "KEY_NPAGE", ext(0x51)},
      {KEY_IC, "KEY_IC", ext(0x52)},       {KEY_DC, "KEY_DC", ext(0x53)},
      {KEY_F(1), "KEY_F(1)", ext(0x3B)},   {KEY_F(10), "KEY_F(10)", ext(0x44)},
      {KEY_F(11), "KEY_F(11)", ext(0x85)}, {KEY_F(12), "KEY_F(12)", ext(0x86)},
      {KEY_F(13), "KEY_F(13)", ext(0x54)}, {KEY_A1, "KEY_A1", ext(0x47)},
      {KEY_C3, "KEY_C3", ext(0x51)},       {KEY_BTAB, "KEY_BTAB", ext(0x0F)},
      {KEY_ENTER, "KEY_ENTER", "\r"},      {KEY_BACKSPACE, "KEY_BACKSPACE", "\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(key_text_for_code(c.code, c.name), c.expected) << c.name;
}

TEST(TerminalKeys, ModifiedKeysAreKnownByName) {
  // The numbers of these codes are made up per terminal; only the names are fixed.
  const CodeCase cases[] = {
      {1000, "kLFT5", ext(0x73)},
      {1001, "kRIT5", ext(0x74)},
      {1002, "kEND5", ext(0x75)},
      {1003, "kHOM5", ext(0x77)},
  };
  for (const auto& c : cases) EXPECT_EQ(key_text_for_code(c.code, c.name), c.expected) << c.name;
}

TEST(TerminalKeys, UnknownCodesAreDropped) {
  EXPECT_EQ(key_text_for_code(KEY_MOUSE, "KEY_MOUSE"), "");
  EXPECT_EQ(key_text_for_code(KEY_F(40), "KEY_F(40)"), "");
  // kLFT5 is known above, so the digit must count in the match and not just the stem.
  EXPECT_EQ(key_text_for_code(1004, "kLFT3"), "");
}

TEST(TerminalKeys, CharactersBecomeCodePage437) {
  // Return and newline both give "\r", 0x7F and "\b" both give "\b". Character 0 becomes a scan
  // code text, since a NUL is what opens one. The euro sign and the Chinese character have no
  // place in code page 437 and give nothing.
  const std::pair<char32_t, std::string> cases[] = {
      {U'a', "a"},    {U' ', " "},     {U'~', "~"},    {U'\r', "\r"},  {U'\n', "\r"},
      {0x7F, "\b"},   {U'\b', "\b"},   {U'\t', "\t"},  {0x03, "\x03"}, {0x1B, "\x1b"},
      {0, ext(0x03)}, {U'é', "\x82"},  {U'ü', "\x81"}, {U'£', "\x9C"}, {U'½', "\xAB"},
      {U'€', ""},     {U'\u4E2D', ""},
  };
  for (const auto& [character, expected] : cases) {
    EXPECT_EQ(key_text_for_character(character), expected) << static_cast<unsigned>(character);
  }
}

TEST(TerminalKeys, AltLettersBecomeTheirScanCodes) {
  // Scan codes belong to keys, not to letters, so 'q' and 'Q' both give 0x10.
  const std::pair<char32_t, int> cases[] = {
      {U'q', 0x10}, {U'w', 0x11}, {U'e', 0x12}, {U'p', 0x19}, {U'a', 0x1E}, {U'l', 0x26},
      {U'z', 0x2C}, {U'm', 0x32}, {U'Q', 0x10}, {U'M', 0x32}, {U'X', 0x2D}, {U'N', 0x31},
  };
  for (const auto& [letter, scan] : cases) {
    EXPECT_EQ(alt_key_text(letter), ext(scan)) << static_cast<char>(letter);
  }
  EXPECT_EQ(alt_key_text(U'1'), "");
  EXPECT_EQ(alt_key_text(U'['), "");
}

TEST(TerminalKeys, KeysTypedAheadKeepTheirCharactersAndDropEscapeSequences) {
  using Keys = std::vector<std::string>;
  // A control character that breaks off a reply is still a key: of "\x1bPq\rf" both "\r" and "f"
  // remain. An ESC that breaks one off starts the next sequence, so the arrow after "Gi=31" is
  // dropped as well.
  const struct {
    std::string bytes;
    InputEncoding encoding;
    Keys expected;
  } cases[] = {
      {"5/12\r", InputEncoding::kUtf8, {"5", "/", "1", "2", "\r"}},
      {"a\x1b[Ab", InputEncoding::kUtf8, {"a", "b"}},  // an arrow key
      {"\x1b[5~x", InputEncoding::kUtf8, {"x"}},       // PgUp
      {"\x1bOPy", InputEncoding::kUtf8, {"y"}},        // F1
      {"\xc3\xa9", InputEncoding::kUtf8, {"\x82"}},    // é as UTF-8
      {"\xc3", InputEncoding::kUtf8, {}},              // cut in the middle
      {"\xe9", InputEncoding::kBytes, {"\x82"}},       // é as one byte
      {"", InputEncoding::kUtf8, {}},
      // Replies that were no answer to the questions, long ones too, among keys
      {"a\x1bP1$r0m\x1b\\b", InputEncoding::kUtf8, {"a", "b"}},
      {"a\x1b]11;rgb:0000/0000/0000\ab", InputEncoding::kUtf8, {"a", "b"}},
      {"\x1b_Gi=7;OK\x1b\\c", InputEncoding::kUtf8, {"c"}},
      {"\x1bP" + std::string(300, 'x') + "\x1b\\d", InputEncoding::kBytes, {"d"}},
      {"\x1b_Gi=31\x1b[A\re", InputEncoding::kUtf8, {"\r", "e"}},     // broken off by ESC
      {"\x1bPq\rf", InputEncoding::kUtf8, {"\r", "f"}},               // by a control
      {"\x1b[6;1\r\x1b[?62;4cg", InputEncoding::kUtf8, {"\r", "g"}},  // a cut reply
  };
  for (const auto& [bytes, encoding, expected] : cases) {
    EXPECT_EQ(key_texts_typed_ahead(bytes, encoding), expected) << bytes;
  }
}

TEST(TerminalKeys, RepliesAreToldFromKeysByTheirForm) {
  // A whole reply must end where the text ends: "\x1b[?62;4" is begun, a "c" makes it whole, and
  // an "x" after that makes it none.
  const struct {
    std::string_view text;
    ReplyForm form;
  } cases[] = {
      {"\x1b[?62;4c", ReplyForm::kWhole},  // device attributes
      {"\x1b[?62;4", ReplyForm::kBegun},
      {"\x1b[4;396;639t", ReplyForm::kWhole},  // window reports
      {"\x1b[6;18;9t", ReplyForm::kWhole},
      {"\x1b_Gi=31;OK\x1b\\", ReplyForm::kWhole},  // APC
      {"\x1b_Gi=31;OK\x1b", ReplyForm::kBegun},
      {"\x1bP1$r0m\x1b\\", ReplyForm::kWhole},              // DCS
      {"\x1b]11;rgb:0000/0000/0000\a", ReplyForm::kWhole},  // OSC ended by BEL
      {"\x1bP", ReplyForm::kBegun},
      {"\x1b[", ReplyForm::kBegun},
      {"\x1b", ReplyForm::kBegun},
      {"\x1b[62c", ReplyForm::kNone},  // a key's form, or another sequence
      {"\x1b[A", ReplyForm::kNone},
      {"\x1b[5~", ReplyForm::kNone},
      {"\x1b[?62;4cx", ReplyForm::kNone},
      {"\x1bOP", ReplyForm::kNone},
      {"\x1b"
       "a",
       ReplyForm::kNone},  // Alt+A
      {"\x1bPq\r", ReplyForm::kNone},
      {"\x1b_G\x1b[", ReplyForm::kNone},
      {"\x1b]0;t\ax", ReplyForm::kNone},
      {"a", ReplyForm::kNone},
      {"", ReplyForm::kNone},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(reply_form(text), form) << text.substr(1);
  // Length alone does not rule a reply out: after 5000 characters without a terminator it still
  // counts as begun.
  EXPECT_EQ(reply_form("\x1bP" + std::string(5000, 'x')), ReplyForm::kBegun);
}

}  // namespace
}  // namespace console::terminal
