// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/terminal/pane_capture.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "console/cp437.h"

namespace pane_capture {
namespace {

// Lies outside 0..15, so that "no colour chosen" stays apart from an explicit black, which is 0.
// attribute_of turns it into 7 or 0.
constexpr int kDefaultColour = -1;

// What the SGR sequences seen so far add up to. Colours and flags stay separate until a character
// is stored, so "1;31" and "31;1" give the same cell, and 22 can take bold away without losing the
// colour.
struct Pen {
  int foreground = kDefaultColour;  // terminal colour 0..15 (red = 1, blue = 4) or default
  int background = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;
};

// The terminal counts red, green, blue as bits 0, 1, 2; the PC counts blue, green, red.
int pc_colour(int terminal_colour) {
  // Bits 0 and 2 change places, while green (2) and brightness (8) stay. Terminal yellow 3 becomes
  // 4 | 2 = 6, brown; bright red 9 becomes 4 | 8 = 12.
  return ((terminal_colour & 1) << 2) | (terminal_colour & 2) | ((terminal_colour & 4) >> 2) |
         (terminal_colour & 8);
}

// The order matters: bold brightens the foreground first, reverse then swaps the finished colours,
// and hidden last copies whatever background results. Bright yellow (11) on red (1) becomes 14 on
// 4, or 0x4E. Bold with reverse on default colours puts 15 in the background and is refused.
std::optional<std::uint8_t> attribute_of(const Pen& pen, std::string& refusal) {
  int foreground = pen.foreground == kDefaultColour ? 7 : pc_colour(pen.foreground);
  int background = pen.background == kDefaultColour ? 0 : pc_colour(pen.background);
  if (pen.bold) foreground |= 8;
  if (pen.reverse) std::swap(foreground, background);
  if (pen.hidden) foreground = background;
  // The background has only bits 4 to 6 of the attribute, since bit 7 is blink; a value of 8 or
  // more would spill into it and show as blinking.
  if (background >= 8) {
    refusal = "a cell on bright background " + std::to_string(background) +
              ", which a text cell cannot hold";
    return std::nullopt;
  }
  return static_cast<std::uint8_t>((pen.blink ? 0x80 : 0) | (background << 4) | foreground);
}

// The numbers of an SGR sequence; an empty one counts as 0, a huge one is held at a million.
std::vector<int> parameters_of(std::string_view text) {
  // The list is never empty: the leading 0 makes "ESC[m" a reset, and each separator opens a
  // further 0. The text may hold only digits and separators, which escape_at ensures.
  std::vector<int> numbers{0};
  for (const char c : text) {
    if (c == ';' || c == ':') {
      numbers.push_back(0);
    } else {
      // Capping after every digit keeps the next multiplication by ten within int, however long
      // the number is.
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 1'000'000);
    }
  }
  return numbers;
}

// 38 and 48 take a colour of the 256 (";5;N"); only the first 16 are ours.
std::optional<int> indexed_colour(const std::vector<int>& numbers, std::size_t& at,
                                  std::string& refusal) {
  // `at` stands on the 38 or 48, so the 5 and the colour number must both still follow.
  if (at + 2 >= numbers.size() || numbers[at + 1] != 5) {
    refusal = "a colour that is not one of the 256 indexed ones";
    return std::nullopt;
  }
  const int colour = numbers[at + 2];
  // Leaves `at` on the colour number, and the caller's loop then steps past it. Otherwise the 5
  // would be read again as blink.
  at += 2;
  if (colour >= 16) {
    refusal = "colour " + std::to_string(colour) + " of the 256, beyond the 16 of a text cell";
    return std::nullopt;
  }
  return colour;
}

// Applies the codes from left to right, so later ones win. On false the pen may be half changed,
// which does no harm because read_pane then drops the whole capture.
bool apply_sgr(std::string_view text, Pen& pen, std::string& refusal) {
  const std::vector<int> numbers = parameters_of(text);
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    const int n = numbers[at];
    if (n == 0) {
      pen = Pen{};
    } else if (n == 1) {
      pen.bold = true;
    } else if (n == 22) {
      pen.bold = false;
    } else if (n == 5 || n == 6) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n == 7) {
      pen.reverse = true;
    } else if (n == 27) {
      pen.reverse = false;
    } else if (n == 8) {
      pen.hidden = true;
    } else if (n == 28) {
      pen.hidden = false;
    } else if (n >= 30 && n <= 37) {
      pen.foreground = n - 30;
    } else if (n >= 90 && n <= 97) {
      // The bright colours are 8 to 15: 93 gives 11, which pc_colour later turns into 14.
      pen.foreground = n - 90 + 8;
    } else if (n == 39) {
      pen.foreground = kDefaultColour;
    } else if (n >= 40 && n <= 47) {
      pen.background = n - 40;
    } else if (n >= 100 && n <= 107) {
      pen.background = n - 100 + 8;
    } else if (n == 49) {
      pen.background = kDefaultColour;
    } else if (n == 38 || n == 48) {
      const auto colour = indexed_colour(numbers, at, refusal);
      if (!colour) return false;
      (n == 38 ? pen.foreground : pen.background) = *colour;
    }
    // Anything else (italics, underline, dim, strike-through) leaves a cell's colours alone.
  }
  return true;
}

// An escape sequence at the start of a text: an SGR, or one that leaves the cells alone (an
// operating system command such as a hyperlink); length 0 for any other.
struct Escape {
  std::size_t length = 0;
  std::string_view sgr;  // the parameters of an SGR
  bool is_sgr = false;
};

// The caller has already seen the escape character at text[0]. Only the length found here lets
// read_pane move on.
Escape escape_at(std::string_view text) {
  if (text.size() >= 2 && text[1] == '[') {
    std::size_t end = 2;
    while (end < text.size() &&
           ((text[end] >= '0' && text[end] <= '9') || text[end] == ';' || text[end] == ':')) {
      ++end;
    }
    // The length counts the final 'm': "ESC[31m" gives 5, with "31" as its parameters. Any other
    // final letter, such as the H of a cursor movement, falls to the empty result.
    if (end < text.size() && text[end] == 'm') return {end + 1, text.substr(2, end - 2), true};
    return {};
  }
  if (text.size() >= 2 && text[1] == ']') {  // an operating system command: a hyperlink, a title
    // The command ends at a BEL or at ESC and a backslash. One with no end before the capture's
    // end counts as unknown, and so is refused.
    for (std::size_t end = 2; end < text.size(); ++end) {
      if (text[end] == '\a') return {end + 1, {}, false};
      if (text[end] == '\x1b' && end + 1 < text.size() && text[end + 1] == '\\') {
        return {end + 2, {}, false};
      }
    }
  }
  return {};
}

// The length of one UTF-8 character at the start of `text`, 0 if it is malformed.
std::size_t utf8_length(std::string_view text) {
  // The text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  }
  // A stray continuation byte leaves the length at 0, and a character cut off by the end of the
  // capture is longer than the text.
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

char32_t code_point(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  // Indexed by the character's length, these masks strip the length marker from the first byte. E2
  // 95 94 starts as 2, becomes 0x95 with the second byte and 0x2554 with the third.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = lead & kLeadBits[character.size()];
  for (std::size_t i = 1; i < character.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3Fu);
  }
  return value;
}

std::string unicode_name(char32_t character) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // Four digits up to U+FFFF and six above, with leading zeros kept: a tab is named U+0009.
  for (int shift = character > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
    digits += kDigits[(character >> shift) & 0xF];
  }
  return "U+" + digits;
}

}  // namespace

PaneScreen read_pane(std::string_view capture) {
  PaneScreen result;
  Pen pen;
  int row = 1;
  int column = 1;
  // Reads row and column when called, so the reason names the place reached. The screen is blanked
  // first so that no cell already stored gets out.
  const auto refuse = [&](std::string reason) {
    result.screen = console::ScreenState{};
    result.refusal = "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " +
                     std::move(reason);
    return result;
  };
  // The loop header does not advance; each branch moves `place` past exactly the bytes it used.
  for (std::size_t place = 0; place < capture.size();) {
    const std::string_view rest = capture.substr(place);
    if (rest[0] == '\n') {
      ++row;
      column = 1;
      ++place;
      // A capture ends with its last row's line end; anything after row 25 is a taller pane.
      if (row > console::kRows && place < capture.size()) {
        return refuse("more than " + std::to_string(console::kRows) + " rows");
      }
      continue;
    }
    if (rest[0] == '\x1b') {
      const Escape escape = escape_at(rest);
      if (escape.length == 0) return refuse("an escape sequence that is not a colour change");
      std::string refusal;
      if (escape.is_sgr && !apply_sgr(escape.sgr, pen, refusal)) return refuse(refusal);
      place += escape.length;
      continue;
    }
    const std::size_t length = utf8_length(rest);
    if (length == 0) return refuse("a byte that starts no UTF-8 character");
    const char32_t character = code_point(rest.substr(0, length));
    // Control characters are turned away before the lookup. The pictures at codes 1 and 127 are
    // reached through their own characters, such as U+263A for the smiley.
    const auto code =
        character < 0x20 || character == 0x7F ? std::nullopt : console::unicode_to_cp437(character);
    if (!code) {
      return refuse("character " + unicode_name(character) + ", which code page 437 lacks");
    }
    if (row > console::kRows) {
      return refuse("more than " + std::to_string(console::kRows) + " rows");
    }
    if (column > console::kColumns) {
      return refuse("a row wider than " + std::to_string(console::kColumns) + " columns");
    }
    std::string refusal;
    const auto attribute = attribute_of(pen, refusal);
    if (!attribute) return refuse(refusal);
    // The column counts characters and the place counts bytes: a box corner of three bytes fills
    // one cell.
    result.screen.at(row, column) = console::Cell{*code, *attribute};
    ++column;
    place += length;
  }
  return result;
}

}  // namespace pane_capture
