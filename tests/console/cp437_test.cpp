// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace console {
namespace {

TEST(Cp437, CodesShowTheirPictures) {
  // Codes 0 and 32 both show a space, so the way back from that character is ambiguous; 255 is
  // U+00A0, a character of its own, and can be told apart from 32.
  const std::vector<std::pair<int, char32_t>> cases = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {7, U'\u2022'},   {13, U'\u266A'},
      {20, U'\u00B6'},  {21, U'\u00A7'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},
      {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {142, U'\u00C4'}, {158, U'\u20A7'},
      {159, U'\u0192'}, {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'},
      {188, U'\u255D'}, {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {225, U'\u00DF'}, {230, U'\u00B5'}, {249, U'\u2219'}, {250, U'\u00B7'},
      {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& [code, character] : cases) {
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(code)), character) << "code " << code;
  }
}

// A slip in the table shows up as two codes sharing one character.
TEST(Cp437, EveryCodeButZeroComesBackFromItsCharacter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 1; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(byte)), byte) << "code " << code;
  }
  // Code 0 shares the space with 32, and the reverse lookup must settle on 32.
  EXPECT_EQ(unicode_to_cp437(U' '), 32);
}

TEST(Cp437, CharactersOutsideTheTableHaveNoCode) {
  // U+03BC is the Greek letter mu, not the micro sign U+00B5 that code 230 shows. The newline and
  // U+0000 have no code either: codes 10 and 0 show pictures, not themselves.
  for (const char32_t character : {U'\u20AC', U'\u03BC', U'\n', U'\0', U'\U0010FFFF'}) {
    EXPECT_EQ(unicode_to_cp437(character), std::nullopt)
        << "U+" << std::hex << static_cast<std::uint32_t>(character);
  }
}

TEST(Cp437, TextsConvertBothWays) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
  // The length of 3 keeps the final zero byte in the string; without it the literal would end
  // after \x01.
  EXPECT_EQ(cp437_to_utf8(std::string("A\x01\x00", 3)), "A☺ ");
  EXPECT_EQ(utf8_to_cp437("╔═╗ Äß"), "\xC9\xCD\xBB \x8E\xE1");

  std::string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(all)), all);
}

TEST(Cp437, UnknownOrMalformedUtf8BecomesQuestionMarks) {
  // A malformed sequence costs one question mark a byte: the cut-off E2 95 gives two, the
  // surrogate ED A0 80 three. A well-formed character outside the table, such as the four bytes of
  // U+1F600, gives one in all. "\x80" and "A" are separate literals because a hex escape would
  // take the A as another digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"€", "?"},
      {"\xFF", "?"},
      {"\x80"
       "A",
       "?A"},
      {"\xE2\x95", "??"},
      {"\xC0\xAF", "??"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      {"\xF0\x9F\x98\x80", "?"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(utf8_to_cp437(text), expected) << "text " << ::testing::PrintToString(text);
  }
}

// Control codes below 0x80 are pictures on the screen but line ends and tabs in a report.
TEST(Cp437, AReportKeepsItsAsciiAndShowsTheRestAsUnicodeOrItsAsciiForm) {
  const auto as_hash = [](std::uint8_t) { return '#'; };
  EXPECT_EQ(cp437_report_text("Bad\r\n\tname \xCD\x01"), "Bad\r\n\tname \u2550\x01");
  EXPECT_EQ(cp437_report_text("\xCD\xCD"
                              "a\n",
                              as_hash),
            "##a\n");
  EXPECT_EQ(cp437_report_text(""), "");
}

TEST(Cp437, CharactersOfEveryLengthAreWrittenAndReadAsUtf8) {
  const std::pair<char32_t, std::string_view> cases[] = {{U'A', "A"},
                                                         {U'é', "\xc3\xa9"},
                                                         {U'\u2580', "\xe2\x96\x80"},
                                                         {U'\U0001F600', "\xf0\x9f\x98\x80"}};
  for (const auto& [character, utf8] : cases) {
    std::string text;
    append_utf8(text, character);
    EXPECT_EQ(text, utf8);
    // The length has to match as well as the character, since a caller steps through a text by it.
    const Decoded decoded = decode_utf8(text, 0);
    EXPECT_EQ(decoded.character, character);
    EXPECT_EQ(decoded.length, utf8.size());
  }
}

}  // namespace
}  // namespace console
