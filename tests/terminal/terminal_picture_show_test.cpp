// SPDX-License-Identifier: GPL-2.0-or-later
// What the graphics page sends to a terminal: only the lines or rows a change touches, a
// sixel picture kept off the last line, everything again after invalidate().
#include "console/platform/terminal/terminal_picture_show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/glyphs.h"
#include "console/graphics_screen.h"
#include "console/platform/terminal/terminal_look.h"

namespace console::terminal {
namespace {

struct PictureFixture {
  ScreenState text;
  std::unique_ptr<GraphicsPage> page = std::make_unique<GraphicsPage>();

  Display display(RowSpan changed) const {
    Display shown{ScreenMode::Graphics640x350, &text, page.get(), kStandardPalette, changed};
    return shown;
  }
  void paint_rows(int first, int last, std::uint8_t colour) {
    for (int y = first; y <= last; ++y) {
      for (int x = 0; x < kGraphicsWidth; ++x) (*page)[y * kGraphicsWidth + x] = colour;
    }
  }
};

// The cursor positions (1-based line;column) an update moves to, in order.
std::vector<std::string> cursor_moves(const std::string& bytes) {
  std::vector<std::string> moves;
  const std::regex move("\x1b\\[([0-9]+;[0-9]+)H");
  for (std::sregex_iterator it(bytes.begin(), bytes.end(), move), end; it != end; ++it)
    moves.push_back((*it)[1]);
  return moves;
}

TEST(TerminalPictures, CharactersSendOnlyTheLinesAChangeTouches) {
  PictureFixture fixture;
  PictureShow show({PictureWay::kText, {}, ColourDepth::kDirect, true});
  const TerminalSize size{25, 80, 0, 0};
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  EXPECT_EQ(cursor_moves(show.update(size)).size(), 25u) << "the first update draws every line";
  fixture.paint_rows(14, 20, 14);  // the upper half of the second text line
  show.take(fixture.display({14, 20}));
  EXPECT_EQ(cursor_moves(show.update(size)), std::vector<std::string>{"2;1"});
  EXPECT_EQ(show.update(size), "") << "nothing changed";
  show.invalidate();
  EXPECT_EQ(cursor_moves(show.update(size)).size(), 25u);
}

TEST(TerminalPictures, CharactersFollowTheTextGridWhereOnlyItChanged) {
  // A heart's pixels on the third line: half blocks until the grid says a heart is there.
  PictureFixture fixture;
  constexpr std::uint8_t kHeart = 3;
  const auto& heart = cp437_glyphs()[kHeart];
  for (int line = 0; line < kGlyphHeight; ++line) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if ((heart[static_cast<std::size_t>(line)] & (0x80 >> x)) != 0)
        (*fixture.page)[(2 * kGlyphHeight + line) * kGraphicsWidth + x] = 12;
    }
  }
  std::string shown_heart;
  append_utf8(shown_heart, shown_characters(true)[kHeart]);
  PictureShow show({PictureWay::kText, {}, ColourDepth::kDirect, true});
  const TerminalSize size{25, 80, 0, 0};
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  EXPECT_EQ(show.update(size).find(shown_heart), std::string::npos);
  fixture.text.at(3, 1).character = kHeart;
  show.take(fixture.display({}));
  const std::string bytes = show.update(size);
  EXPECT_EQ(cursor_moves(bytes), std::vector<std::string>{"3;1"});
  EXPECT_NE(bytes.find(shown_heart), std::string::npos);
}

TEST(TerminalPictures, CharactersStandWhereTheTextScreenStands) {
  PictureFixture fixture;
  PictureShow show({PictureWay::kText, {}, ColourDepth::k16, true});
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  const auto moves = cursor_moves(show.update({30, 100, 0, 0}));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front(), "3;11");
}

// The lines an update writes, by their 0-based terminal line: their characters with the
// colour codes taken out.
std::map<int, std::u32string> lines_written(const std::string& bytes) {
  std::map<int, std::u32string> lines;
  const std::regex move("\x1b\\[([0-9]+);[0-9]+H");
  std::u32string* line = nullptr;
  for (std::size_t at = 0; at < bytes.size();) {
    std::smatch found;
    if (bytes[at] == '\x1b') {
      const std::string rest = bytes.substr(at, 16);
      if (std::regex_search(rest, found, move, std::regex_constants::match_continuous)) {
        line = &lines[std::stoi(found[1]) - 1];
        at += static_cast<std::size_t>(found.length(0));
        continue;
      }
      at = bytes.find('m', at) + 1;  // a colour
      continue;
    }
    const Decoded decoded = decode_utf8(bytes, at);
    if (line != nullptr && decoded.character) *line += *decoded.character;
    at += decoded.length;
  }
  return lines;
}

TEST(TerminalPictures, CharactersTakeTheWholeTerminalAndKeepCurvesOffTheText) {
  // A day number "12" on model line 21 (columns 11 and 12, pixels 80..95 by 280..293), a
  // curve through the cells around it but not through them.
  auto screen = std::make_unique<GraphicsScreen>();
  PictureFixture fixture;
  for (const auto& [column, digit] : {std::pair{11, '1'}, std::pair{12, '2'}}) {
    screen->paint_cell(21, column, static_cast<std::uint8_t>(digit), 15);
    fixture.text.at(21, column).character = static_cast<std::uint8_t>(digit);
  }
  screen->draw_line(64, 300, 100, 300, 12);   // under them on line 22
  screen->draw_line(100, 300, 100, 270, 12);  // up column 13, beside the 2
  screen->draw_line(100, 270, 140, 260, 12);
  *fixture.page = screen->page(0);
  PictureShow show({PictureWay::kText, {}, ColourDepth::kDirect, true});
  show.take(fixture.display({0, kGraphicsHeight - 1}));

  const auto lines = lines_written(show.update({50, 160, 0, 0}));
  ASSERT_EQ(lines.size(), 50u) << "each model line is two terminal lines";
  EXPECT_EQ(lines.begin()->first, 0);
  for (const auto& [line, text] : lines) EXPECT_EQ(text.size(), 160u) << "line " << line;
  // Model cell (21, 11) is terminal lines 40..41, columns 20..21.
  EXPECT_EQ(lines.at(40).substr(20, 4), U"1 2 ");
  EXPECT_EQ(lines.at(41).substr(20, 4), U"    ");
  EXPECT_EQ(lines.at(40).substr(24, 2), U" \u258C") << "the curve beside";
  EXPECT_EQ(lines.at(42).substr(16, 10), std::u32string(9, U'\u2584') + U"\u258C")
      << "the curve under, turning up";

  // The terminal made smaller, then larger again: the picture follows.
  const auto smaller = cursor_moves(show.update({25, 80, 0, 0}));
  ASSERT_EQ(smaller.size(), 25u);
  EXPECT_EQ(smaller.front(), "1;1");
  EXPECT_EQ(lines_written(show.update({51, 161, 0, 0})).size(), 50u);
}

TEST(TerminalPictures, WithoutUnicodeTheCharactersAreSpacesInTheirColours) {
  // The upper half of model line 2 in yellow: the terminal line it covers is yellow spaces.
  const struct {
    TerminalSize size;
    int yellow_line;  // 0-based
  } cases[] = {{{25, 80, 0, 0}, 1}, {{50, 160, 0, 0}, 2}};
  for (const auto& [size, yellow_line] : cases) {
    PictureFixture fixture;
    fixture.paint_rows(14, 20, 14);
    PictureShow show({PictureWay::kText, {}, ColourDepth::kDirect, false});
    show.take(fixture.display({0, kGraphicsHeight - 1}));
    const std::string bytes = show.update(size);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        << size.columns << "x" << size.lines << ": ASCII alone";
    const auto lines = lines_written(bytes);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(size.lines));
    EXPECT_EQ(lines.at(yellow_line), std::u32string(static_cast<std::size_t>(size.columns), U' '));
    const std::string yellow_spaces =
        "\x1b[38;2;255;255;85;48;2;255;255;85m" + std::string(10, ' ');
    EXPECT_NE(bytes.find(yellow_spaces), std::string::npos) << size.columns << "x" << size.lines;
  }
}

TEST(TerminalPictures, KittySendsOneImagePerCellLineAChangeTouches) {
  PictureFixture fixture;
  PictureShow show({PictureWay::kKitty, {8, 16}, ColourDepth::kDirect, true});
  const TerminalSize size{25, 80, 640, 400};
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  EXPECT_EQ(cursor_moves(show.update(size)).size(), 25u);
  fixture.paint_rows(0, 0, 9);
  show.take(fixture.display({0, 0}));
  const std::string bytes = show.update(size);
  EXPECT_EQ(cursor_moves(bytes).size(), 1u);
  EXPECT_NE(bytes.find("i=1,"), std::string::npos) << "the first line's image again";
}

TEST(TerminalPictures, SixelSendsOneBandFromTheTopOfItsCellLine) {
  PictureFixture fixture;
  PictureShow show({PictureWay::kSixel, {8, 16}, ColourDepth::kDirect, true});
  const TerminalSize size{30, 100, 800, 480};
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  const auto all = cursor_moves(show.update(size));
  ASSERT_EQ(all.size(), 1u);
  // 612x459 above the last line's 464 rows less a band, 94 pixels in: column 11.
  EXPECT_EQ(all.front(), "1;12");
  fixture.paint_rows(349, 349, 12);  // the last page row: the picture's last cell line
  show.take(fixture.display({349, 349}));
  EXPECT_EQ(cursor_moves(show.update(size)), std::vector<std::string>{"29;12"});
}

TEST(TerminalPictures, SixelPicturesKeepOffTheLastLine) {
  // A band of 6 rows from the picture's last row must end above the last line: the picture
  // is the largest that fits above it, less 5 rows. 80x25 cells of 8x16 leave 24 * 16 - 5
  // = 379 rows, so 505x379, (640 - 505) / 2 = 67 pixels in: column 8.
  struct Case {
    TerminalSize size;
    CellSize cell;
    PicturePlace expected;
  };
  const Case cases[] = {
      {{25, 80, 0, 0}, {8, 16}, {0, 8, 505, 379}},
      {{25, 80, 0, 0}, {6, 13}, {0, 5, 409, 307}},   // 307 rows of 480x325
      {{25, 80, 0, 0}, {10, 20}, {0, 8, 633, 475}},  // 475 rows of 800x500
      {{26, 80, 0, 0}, {9, 18}, {0, 7, 593, 445}},   // 445 rows of 720x468
      {{30, 100, 0, 0}, {8, 16}, {0, 11, 612, 459}},
      // 491 rows of 800x512 hold 654x491: the model's width, 640x480.
      {{32, 100, 0, 0}, {8, 16}, {0, 10, 640, 480}},
      // 821 rows of 1400x840 hold 1094x821: 640x480, 380 pixels in, 170 down.
      {{60, 200, 0, 0}, {7, 14}, {12, 54, 640, 480}},
  };
  for (const auto& [size, cell, expected] : cases) {
    const PicturePlace place = sixel_place(size, cell);
    EXPECT_EQ(place, expected) << size.lines << "x" << size.columns << ", cell " << cell.width
                               << "x" << cell.height << ": at line " << place.top << " column "
                               << place.left << ", " << place.width << "x" << place.height;
    ASSERT_FALSE(place.empty()) << size.lines << "x" << size.columns;
    EXPECT_LE(place.top * cell.height + place.height + 5, (size.lines - 1) * cell.height)
        << size.lines << " lines, cell " << cell.width << "x" << cell.height;
    EXPECT_NEAR(place.width * 3, place.height * 4, 4) << "the 4:3 shape";
  }
}

TEST(TerminalPictures, OnlyKittyAndSixelNeedTheirPicturesRemoved) {
  EXPECT_EQ(picture_removal(PictureWay::kText), "");
  EXPECT_EQ(picture_removal(PictureWay::kKitty), "\x1b_Ga=d,d=A\x1b\\");
  EXPECT_NE(picture_removal(PictureWay::kSixel).find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace console::terminal
