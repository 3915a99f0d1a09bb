// What the graphics page sends to a terminal: only the lines or rows a change touches, a
// sixel picture kept off the last line, everything again after invalidate().
#include "console/platform/terminal/terminal_picture_show.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console/graphics_screen.h"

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

TEST(TerminalPictures, CharactersStandWhereTheTextScreenStands) {
  PictureFixture fixture;
  PictureShow show({PictureWay::kText, {}, ColourDepth::k16, true});
  show.take(fixture.display({0, kGraphicsHeight - 1}));
  const auto moves = cursor_moves(show.update({30, 100, 0, 0}));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front(), "3;11");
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
  EXPECT_EQ(all.front(), "3;17");    // 533x400 in the 640x400 cell area, on a cell corner
  fixture.paint_rows(349, 349, 12);  // the last page row: the picture's last cell line
  show.take(fixture.display({349, 349}));
  EXPECT_EQ(cursor_moves(show.update(size)), std::vector<std::string>{"27;17"});
}

TEST(TerminalPictures, SixelPicturesKeepOffTheLastLine) {
  struct Case {
    TerminalSize size;
    CellSize cell;
  };
  const Case cases[] = {
      {{25, 80, 0, 0}, {8, 16}}, {{25, 80, 0, 0}, {6, 13}},  {{25, 80, 0, 0}, {10, 20}},
      {{26, 80, 0, 0}, {9, 18}}, {{30, 100, 0, 0}, {8, 16}}, {{60, 200, 0, 0}, {7, 14}},
  };
  for (const auto& [size, cell] : cases) {
    const PicturePlace place = sixel_place(size, cell);
    ASSERT_FALSE(place.empty()) << size.lines << "x" << size.columns;
    EXPECT_LE(place.top * cell.height + place.height + 5, (size.lines - 1) * cell.height)
        << size.lines << " lines, cell " << cell.width << "x" << cell.height;
    EXPECT_NEAR(place.width * 3, place.height * 4, 4) << "the 4:3 shape";
  }
  // Where the last line is not in reach, the picture is the one any way would get.
  EXPECT_EQ(sixel_place({30, 100, 0, 0}, {8, 16}), place_picture(30, 100, {8, 16}));
}

TEST(TerminalPictures, OnlyKittyAndSixelNeedTheirPicturesRemoved) {
  EXPECT_EQ(picture_removal(PictureWay::kText), "");
  EXPECT_EQ(picture_removal(PictureWay::kKitty), kitty_delete_all());
  EXPECT_NE(picture_removal(PictureWay::kSixel).find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace console::terminal
