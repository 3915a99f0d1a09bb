// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/graphics_screen.h"
#include "console/platform/scripted/scripted.h"
#include "morav/picture_file.h"
#include "tools/title_art.h"

namespace morav {
namespace {

using console::GraphicsScreen;

// How many pixels of the colour lie in pixel rows first..last of the active page.
int count_colour(const GraphicsScreen& screen, int colour, int first, int last) {
  int count = 0;
  for (int y = first; y <= last; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) count += screen.get_pixel(x, y) == colour;
  }
  return count;
}

// Lit means any colour but 0, so this takes the size of the band and subtracts its colour 0
// pixels. Both rows are inclusive: 154 to 181 is 28 rows, 28 * 640 = 17920 pixels.
int count_lit(const GraphicsScreen& screen, int first, int last) {
  return (last - first + 1) * console::kGraphicsWidth - count_colour(screen, 0, first, last);
}

// Rows count from 1 and are 14 pixels high, so row 22 begins at pixel row 21 * 14 = 294.
std::vector<std::string> text_row_pixels(const GraphicsScreen& screen, int row) {
  return console::page_rows(screen.page(screen.active_page()), 0, (row - 1) * 14, 640, 14);
}

void paint_text(GraphicsScreen& screen, int row, int column, std::string_view text, int colour) {
  // The cast keeps a byte such as 0xC4 at 196 where char is signed, rather than turning it
  // negative.
  for (char c : text) screen.paint_cell(row, column++, static_cast<std::uint8_t>(c), colour);
}

class TitleTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts from a freshly drawn title.
  TitleTest() { draw_title(title); }
  GraphicsScreen title;
};

TEST_F(TitleTest, BothHalvesHoldPartsOfTheTitle) {
  EXPECT_GT(count_lit(title, 0, kTitleSplitRow - 1), 5000);
  EXPECT_GT(count_lit(title, kTitleSplitRow, 349), 3000);
}

TEST_F(TitleTest, TheNameIsInTheUpperHalfInYellowAndReds) {
  for (int colour : {14, 12, 4}) {
    EXPECT_GT(count_colour(title, colour, 0, kTitleSplitRow - 1), 1000) << colour;
    EXPECT_EQ(count_colour(title, colour, kTitleSplitRow, 349), 0) << colour;
  }
}

TEST_F(TitleTest, TheThreeCurvesRunAcrossTheLowerHalfInTheirChartColours) {
  // Text rows 14 to 21 hold the curves; each colour in nearly every column between the
  // margins (a later curve may cover an earlier one where they cross).
  for (int colour : {11, 13, 10}) {
    int columns = 0;
    // Columns 16 to 623 are 608 in all, so a curve passes with at most 57 columns missing.
    for (int x = 16; x <= 623; ++x) {
      bool found = false;
      // The search stops at the first hit, so a steep curve still counts once per column.
      for (int y = 182; y <= 293 && !found; ++y) found = title.get_pixel(x, y) == colour;
      columns += found;
    }
    EXPECT_GT(columns, 550) << colour;
    EXPECT_EQ(count_colour(title, colour, 0, kTitleSplitRow - 1), 0) << colour;
  }
}

TEST_F(TitleTest, TheLegendNamesTheCyclesInTheirColoursAfterAStroke) {
  GraphicsScreen expected;
  // The whole row is compared, so a stray pixel between the names fails too. The names fill
  // columns 18 to 28, 35 to 45 and 52 to 63, leaving 17 free at either side.
  paint_text(expected, 22, 18, "\xC4\xC4 Physical", 11);
  paint_text(expected, 22, 35, "\xC4\xC4 Emotions", 13);
  paint_text(expected, 22, 52, "\xC4\xC4 Intellect", 10);
  EXPECT_EQ(text_row_pixels(title, 22), text_row_pixels(expected, 22));
}

TEST_F(TitleTest, TheKeyLineStandsCentredInRow24) {
  GraphicsScreen expected;
  // The 25 characters fill columns 28 to 52, leaving 27 columns free on the left and 28 on the
  // right.
  paint_text(expected, 24, 28, "Press any key to continue", 7);
  EXPECT_EQ(text_row_pixels(title, 24), text_row_pixels(expected, 24));
}

TEST_F(TitleTest, NothingIsDrawnNearTheSplitSoNoLineOfTextIsCut) {
  // Text rows 12 and 13: the split at pixel row 175 runs through row 13.
  EXPECT_EQ(count_lit(title, 154, 181), 0);
}

TEST_F(TitleTest, TheTwoFilesFillTheBuffersAndShowTheTitleWhole) {
  const TitleFiles files = title_files(title);
  auto upper = std::make_unique<PictureBuffer>();
  auto lower = std::make_unique<PictureBuffer>();
  // ASSERT ends the test here on a failed read, so a buffer that was not loaded is never drawn
  // below.
  ASSERT_EQ(read_picture(files.upper, *upper), PictureRead::Loaded);
  ASSERT_EQ(read_picture(files.lower, *lower), PictureRead::Loaded);
  EXPECT_EQ(read_picture_header(files.upper).data_length, kPictureBufferBytes);
  EXPECT_EQ(read_picture_header(files.lower).data_length, kPictureBufferBytes);

  GraphicsScreen shown;
  // The second picture must start at pixel row 175, directly below the first, for the joined page
  // to equal the drawn one pixel for pixel.
  shown.put_picture(0, 0, *upper);
  shown.put_picture(0, 175, *lower);
  EXPECT_TRUE(shown.page(0) == title.page(0));
}

}  // namespace
}  // namespace morav
