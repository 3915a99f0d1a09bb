// SPDX-License-Identifier: GPL-2.0-or-later
// Where the page stands in a terminal that shows pictures and how it is scaled there.
#include "console/platform/terminal/terminal_picture_place.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace console::terminal {
namespace {

struct PlaceCase {
  int lines;
  int columns;
  CellSize cell;
  PicturePlace expected;
};

TEST(TerminalPicture, TheLargest43PictureStandsCentredInTheWholeTerminalOnACellCorner) {
  const PlaceCase cases[] = {
      // 80x25 cells of 8x16 are 640x400 pixels: 533x400 is 4:3; (640 - 533) / 2 = 53
      // pixels from the left, which is 6 whole cells.
      {25, 80, {6, 13}, {0, 3, 433, 325}},
      {25, 80, {7, 14}, {0, 6, 466, 350}},
      {25, 80, {8, 16}, {0, 6, 533, 400}},
      {25, 80, {9, 18}, {0, 6, 600, 450}},
      // 800x500 would hold 666x500: 640x480, the model's width once, 80 pixels in (8 cells)
      // and 10 down (no whole cell).
      {25, 80, {10, 20}, {0, 8, 640, 480}},
      // A larger terminal gives a larger picture: 800x512 holds 682x512, so 640x480.
      {32, 100, {8, 16}, {1, 10, 640, 480}},
      {30, 100, {8, 16}, {0, 10, 640, 480}},
      // 2000x1200 holds 1600x1200: twice the model, 1280x960, 360 pixels in and 120 down.
      {60, 200, {10, 20}, {6, 36, 1280, 960}},
      // Tall cells leave room above and below: 135 pixels are 4.5 cells, so 4.
      {25, 80, {8, 30}, {4, 0, 640, 480}},
      // Too small, or no cell size known.
      {24, 80, {8, 16}, {}},
      {25, 79, {8, 16}, {}},
      {25, 80, {0, 0}, {}},
      {25, 80, {8, 0}, {}},
  };
  for (const auto& [lines, columns, cell, expected] : cases) {
    const PicturePlace place = place_picture(lines, columns, cell);
    EXPECT_EQ(place, expected) << columns << "x" << lines << " cells of " << cell.width << "x"
                               << cell.height << ": at line " << place.top << " column "
                               << place.left << ", " << place.width << "x" << place.height;
    if (place.empty()) continue;
    EXPECT_LE(place.top * cell.height + place.height, lines * cell.height) << "inside";
    EXPECT_LE(place.left * cell.width + place.width, columns * cell.width) << "inside";
    EXPECT_NEAR(place.width * 3, place.height * 4, 4) << "the 4:3 shape";
    if (place.width >= 640) {
      EXPECT_EQ(place.width % 640, 0) << "a whole multiple of the model";
    }
  }
}

TEST(TerminalPicture, AnEmptyPlaceIsEmpty) {
  EXPECT_TRUE(PicturePlace{}.empty());
  EXPECT_TRUE(place_picture(10, 10, CellSize{8, 16}).empty());
  EXPECT_FALSE(place_picture(25, 80, CellSize{8, 16}).empty());
}

struct RowsCase {
  int height;
  RowSpan page_rows;
  RowSpan expected;
};

TEST(TerminalPicture, PictureRowsAreThoseThatShowThePageRows) {
  const RowsCase cases[] = {
      {350, {5, 9}, {5, 9}},          // the page's own size
      {700, {10, 10}, {20, 21}},      // twice: two picture rows a page row
      {700, {0, 349}, {0, 699}},      // all
      {350, {340, 400}, {340, 349}},  // beyond the page: cut to it
      // 325 rows for 350: picture row 5 covers page rows 5.4 to 6.5, row 6 covers 6.5 to
      // 7.5, row 7 7.5 to 8.6, so page row 6 shows in rows 5 and 6.
      {325, {6, 6}, {5, 6}},
      {325, {6, 7}, {5, 7}},
      // Half as many: each picture row covers two page rows.
      {175, {0, 0}, {0, 0}},
      {175, {1, 2}, {0, 1}},
      {350, {}, {}},
  };
  for (const auto& [height, page_rows, expected] : cases) {
    const PicturePlace place{0, 0, height * 4 / 3, height};
    EXPECT_EQ(picture_rows_of(place, page_rows), expected)
        << "page rows " << page_rows.first << ".." << page_rows.last << " in " << height;
  }
  EXPECT_TRUE(picture_rows_of(PicturePlace{}, RowSpan{0, 349}).empty());
}

struct BandCase {
  RowSpan rows;
  CellSize cell;
  RowSpan expected;
};

TEST(TerminalPicture, ABandStartsAtTheTopOfTheCellLineOfItsFirstRow) {
  const BandCase cases[] = {
      {{20, 30}, {8, 16}, {16, 30}},
      {{16, 16}, {8, 16}, {16, 16}},
      {{15, 40}, {8, 16}, {0, 40}},
      {{399, 399}, {10, 20}, {380, 399}},
      {{}, {8, 16}, {}},
      {{20, 30}, {0, 0}, {20, 30}},  // no cell size: nothing to snap to
  };
  for (const auto& [rows, cell, expected] : cases)
    EXPECT_EQ(band_of(rows, cell), expected) << rows.first << ".." << rows.last;
}

// A page whose pixel (x, y) is colour (x + 3 * y) % 16.
std::unique_ptr<GraphicsPage> striped_page() {
  auto page = std::make_unique<GraphicsPage>();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x)
      (*page)[static_cast<std::size_t>(y * kGraphicsWidth + x)] =
          static_cast<std::uint8_t>((x + 3 * y) % 16);
  }
  return page;
}

std::uint8_t at(const ScaledPicture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

TEST(TerminalPicture, AWholeScaleRepeatsEachPagePixel) {
  const auto page = striped_page();
  ScaledPicture picture;
  scale_page(*page, PicturePlace{0, 0, 1280, 700}, RowSpan{0, 0}, picture);
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 700);
  ASSERT_EQ(picture.pixels.size(), 1280u * 700u);
  // A new size draws the whole picture, whatever rows were asked for.
  for (int y = 0; y < 700; ++y) {
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(at(picture, x, y), (*page)[static_cast<std::size_t>(y / 2 * 640 + x / 2)])
          << x << "," << y;
  }
}

TEST(TerminalPicture, AnUnevenScaleShowsThePagePixelUnderEachCentre) {
  const auto page = striped_page();
  ScaledPicture picture;
  scale_page(*page, PicturePlace{0, 0, 960, 720}, RowSpan{0, 719}, picture);
  // 1.5 picture pixels a page pixel: columns 0..3 take page columns 0, 1, 1, 2 (their
  // centres at 1/3, 1, 5/3 and 7/3 page pixels), and rows 0..2 page rows 0, 0, 1.
  const std::vector<int> row0 = {at(picture, 0, 0), at(picture, 1, 0), at(picture, 2, 0),
                                 at(picture, 3, 0)};
  EXPECT_EQ(row0, (std::vector<int>{0, 1, 1, 2}));
  const std::vector<int> column0 = {at(picture, 0, 0), at(picture, 0, 1), at(picture, 0, 2)};
  EXPECT_EQ(column0, (std::vector<int>{0, 0, 3}));
  EXPECT_EQ(at(picture, 959, 719), (*page)[349 * 640 + 639]);
}

// A page of 1-pixel lines: a vertical one every 7 columns in colour 14, a horizontal one on
// row 100 in colour 12, on colour 0.
std::unique_ptr<GraphicsPage> lined_page() {
  auto page = std::make_unique<GraphicsPage>();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; x += 7)
      (*page)[static_cast<std::size_t>(y * kGraphicsWidth + x)] = 14;
  }
  for (int x = 0; x < kGraphicsWidth; ++x)
    (*page)[static_cast<std::size_t>(100 * kGraphicsWidth + x)] = 12;
  return page;
}

TEST(TerminalPicture, ASmallerPictureKeepsEveryOnePixelLine) {
  const auto page = lined_page();
  // 80x25 cells of 8x16 as sixel, and of 6x13.
  for (const auto& [width, height] : {std::pair{505, 379}, std::pair{433, 325}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ScaledPicture picture;
    scale_page(*page, PicturePlace{0, 0, width, height}, RowSpan{0, height - 1}, picture);
    // Each vertical line in the picture column that covers it, on a row far from row 100.
    const int row = height / 2;
    for (int x = 0; x < kGraphicsWidth; x += 7)
      EXPECT_EQ(at(picture, x * width / kGraphicsWidth, row), 14) << "page column " << x;
    // The horizontal line in the row that covers page row 100, between two vertical ones.
    EXPECT_EQ(at(picture, 10 * width / kGraphicsWidth, 100 * height / kGraphicsHeight), 12);
    // Nothing drawn elsewhere: between the lines the picture stays colour 0.
    EXPECT_EQ(at(picture, 10 * width / kGraphicsWidth, row), 0);
  }
}

TEST(TerminalPicture, OnlyTheRowsAskedForAreScaledAgain) {
  auto page = striped_page();
  ScaledPicture picture;
  const PicturePlace place{0, 0, 1280, 700};
  scale_page(*page, place, RowSpan{0, 699}, picture);
  page->fill(15);
  scale_page(*page, place, picture_rows_of(place, RowSpan{100, 100}), picture);
  EXPECT_EQ(at(picture, 7, 199), 12);  // page row 99, as it was: (3 + 3 * 99) % 16
  EXPECT_EQ(at(picture, 7, 200), 15);
  EXPECT_EQ(at(picture, 1279, 201), 15);
  EXPECT_EQ(at(picture, 7, 202), 2);  // (3 + 3 * 101) % 16
}

}  // namespace
}  // namespace console::terminal
