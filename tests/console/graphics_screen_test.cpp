// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/graphics_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/platform/scripted/scripted.h"

namespace console {
namespace {

// The error number an operation throws, 0 when it throws none.
int error_of(const std::function<void()>& operation) {
  // Only DeviceError is turned into a number; another exception passes through and fails the test
  // that called.
  try {
    operation();
  } catch (const DeviceError& error) {
    return error.number;
  }
  return 0;
}

// Orders by y first, then by x, the order in which lit_pixels scans; vectors are equal only if
// their order agrees too.
bool row_major(const PixelPoint& a, const PixelPoint& b) {
  return a.y != b.y ? a.y < b.y : a.x < b.x;
}

// Every pixel of the active page that is not colour 0, in row-major order.
std::vector<PixelPoint> lit_pixels(const GraphicsScreen& screen) {
  std::vector<PixelPoint> lit;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (screen.get_pixel(x, y) != 0) lit.push_back({x, y});
    }
  }
  return lit;
}

// Takes its points by value, so the table of line cases stays untouched while the copy is sorted.
std::vector<PixelPoint> sorted(std::vector<PixelPoint> points) {
  std::sort(points.begin(), points.end(), row_major);
  return points;
}

std::vector<std::string> rows_of(const GraphicsScreen& screen, int x, int y, int width,
                                 int height) {
  return page_rows(screen.page(screen.active_page()), x, y, width, height);
}

// GoogleTest builds the fixture anew for each test, so the tests start from an unused screen and
// may run in any order.
class GraphicsScreenTest : public ::testing::Test {
 protected:
  GraphicsScreen screen;
};

TEST_F(GraphicsScreenTest, StartsWithBlackPagesZeroAndTheStandardPalette) {
  EXPECT_TRUE(lit_pixels(screen).empty());
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
  // Colour 6 is the exception among the first eight, with 0x14 where its own number would be
  // expected; colours 8 to 15 take 0x38 to 0x3F.
  const Palette standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  EXPECT_EQ(screen.palette(), standard);
}

// A line from (x1, y1) to (x2, y2) and the pixels it must light, which may be listed in any order
// because the test sorts them.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<PixelPoint> pixels;
};

// Worked by hand: along the longer axis every pixel once; across it the nearest pixel to
// the true line, a half counted towards the far end (the end with the larger x).
const LineCase kLineCases[] = {
    {"east", 10, 10, 14, 11, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}}},
    {"west", 10, 10, 6, 9, {{6, 9}, {7, 9}, {8, 10}, {9, 10}, {10, 10}}},
    {"north", 10, 10, 11, 6, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {11, 6}}},
    {"south", 10, 10, 9, 14, {{9, 14}, {9, 13}, {10, 12}, {10, 11}, {10, 10}}},
    {"north-east", 10, 10, 13, 7, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}},
    {"north-west", 10, 10, 7, 7, {{7, 7}, {8, 8}, {9, 9}, {10, 10}}},
    {"south-east", 10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
    {"south-west", 10, 10, 7, 13, {{7, 13}, {8, 12}, {9, 11}, {10, 10}}},
    {"shallow with halves", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
    {"shallow without halves", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"shallow rising", 0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
    {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    {"steep rising", 0, 4, 2, 0, {{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
    {"vertical", 3, 4, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
    {"horizontal", 2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
    {"one point", 8, 8, 8, 8, {{8, 8}}},
    {"clipped at the top left", -2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
    {"clipped at the bottom right", 637, 347, 641, 351, {{637, 347}, {638, 348}, {639, 349}}},
    {"wholly off the screen", -10, 5, -1, 9, {}},
};

TEST_F(GraphicsScreenTest, LinesDrawTheHandWorkedPixels) {
  for (const LineCase& line : kLineCases) {
    // A new screen for each line, since lit_pixels would also find the pixels of the lines before
    // it.
    GraphicsScreen fresh;
    EXPECT_EQ(error_of([&] { fresh.draw_line(line.x1, line.y1, line.x2, line.y2, 12); }), 0)
        << line.name;
    EXPECT_EQ(lit_pixels(fresh), sorted(line.pixels)) << line.name;
    // The last point is the end as it was given, even off the screen: the line clipped at the
    // bottom right leaves (641, 351).
    EXPECT_EQ(fresh.last_point(), (PixelPoint{line.x2, line.y2})) << line.name;
  }
}

TEST_F(GraphicsScreenTest, TheStyle9999DrawsOneThenSkipsTwoFromBit15) {
  screen.draw_line(104, 51, 584, 51, 15, 0x9999);
  EXPECT_EQ(rows_of(screen, 104, 51, 16, 1)[0], "F..FF..FF..FF..F");
  // 0x9999 repeats every 16 pixels from bit 15 down. x = 576 is pixel 472 of the line, 8 into a
  // round, so bit 7 draws it; the line ends at 584, and the last two columns stay empty.
  EXPECT_EQ(rows_of(screen, 576, 51, 11, 1)[0], "F..FF..FF..");  // 584 is pixel 480: bit 15
  // The rows above and below must stay empty, as must the column before the start.
  EXPECT_EQ(rows_of(screen, 103, 50, 3, 3), (std::vector<std::string>{"...", ".F.", "..."}));
}

TEST_F(GraphicsScreenTest, TheStyleStartsAtTheEndWithTheSmallerX) {
  // The style 0x8000 draws only the first pixel. It appears at x = 2 although the line was given
  // from 9 to 2, so the style runs from left to right.
  screen.draw_line(9, 0, 2, 0, 7, 0x8000);
  EXPECT_EQ(rows_of(screen, 0, 0, 12, 1)[0], "..7.........");
}

TEST_F(GraphicsScreenTest, EveryLineStartsItsStyleAfresh) {
  screen.draw_line(0, 0, 2, 0, 4, 0xC000);
  // Three pixels use bits 15 to 13. Had the second line gone on from bit 12 it would have drawn
  // nothing, as 0xC000 has only its top two bits set.
  screen.draw_line(3, 0, 5, 0, 4, 0xC000);
  EXPECT_EQ(rows_of(screen, 0, 0, 7, 1)[0], "44.44..");
}

TEST_F(GraphicsScreenTest, TheStyleCountsThePixelsClippedOffTheScreen) {
  // Bit 15 belongs to x = -5, so x = 0 falls on bit 10. If clipped pixels were not counted, x = 0
  // would get bit 15 and stay dark.
  screen.draw_line(-5, 0, 3, 0, 9, 0x0400);  // bit 10: the sixth pixel, x = 0
  EXPECT_EQ(rows_of(screen, 0, 0, 4, 1)[0], "9...");
}

TEST_F(GraphicsScreenTest, ALineToTheLastPointItselfDrawsThatOnePixel) {
  screen.set_pixel(5, 5, 2);
  // set_pixel left (5, 5) as the last point, so the line has no length; it must still draw one
  // pixel, and the new colour 9 proves it did.
  screen.draw_line_to(5, 5, 9);
  EXPECT_EQ(rows_of(screen, 4, 4, 3, 3), (std::vector<std::string>{"...", ".9.", "..."}));
}

TEST_F(GraphicsScreenTest, ALineToGoesOnFromTheEndOfTheLastLine) {
  screen.draw_line(0, 0, 3, 0, 1, 0x8000);  // only (0, 0) drawn, (3, 0) is the last point
  // Starts at (3, 0), which the style left undrawn: the last point is where the line ended, not
  // the last pixel lit.
  screen.draw_line_to(3, 2, 6);
  EXPECT_EQ(rows_of(screen, 0, 0, 5, 3), (std::vector<std::string>{"1..6.", "...6.", "...6."}));
  EXPECT_EQ(screen.last_point(), (PixelPoint{3, 2}));
}

TEST_F(GraphicsScreenTest, APixelOffTheScreenIsNotDrawnButBecomesTheLastPoint) {
  EXPECT_EQ(error_of([&] { screen.set_pixel(640, 10, 3); }), 0);
  EXPECT_EQ(error_of([&] { screen.set_pixel(-1, 10, 3); }), 0);
  EXPECT_TRUE(lit_pixels(screen).empty());
  // The second call set this point, so a pixel that is not drawn still moves the place from which
  // draw_line_to goes on.
  EXPECT_EQ(screen.last_point(), (PixelPoint{-1, 10}));
  // Reading off the screen gives -1, which no colour number can be, and raises no error.
  EXPECT_EQ(screen.get_pixel(-1, 10), -1);
  EXPECT_EQ(screen.get_pixel(0, 350), -1);
}

TEST_F(GraphicsScreenTest, ColourNumbersOutsideZeroToFifteenAreError5) {
  EXPECT_EQ(error_of([&] { screen.set_pixel(1, 1, 16); }), 5);
  EXPECT_EQ(error_of([&] { screen.set_pixel(1, 1, -1); }), 5);
  EXPECT_EQ(error_of([&] { screen.draw_line(1, 1, 5, 5, 16); }), 5);
  // The background is a palette value and not a colour number, so its limit is a different one: 64
  // is refused, while the standard palette goes up to 0x3F, which is 63.
  EXPECT_EQ(error_of([&] { screen.set_background(64); }), 5);
  EXPECT_EQ(error_of([&] { screen.set_pixel(1, 1, 15); }), 0);
  EXPECT_EQ(screen.get_pixel(1, 1), 15);
}

TEST_F(GraphicsScreenTest, DrawingGoesToTheActivePageOnly) {
  screen.set_pages(1, 0);
  screen.set_pixel(7, 7, 5);
  EXPECT_EQ(screen.get_pixel(7, 7), 5);
  // The pages are read directly here, because get_pixel sees only the active one.
  EXPECT_EQ(screen.page(0)[7 * kGraphicsWidth + 7], 0);
  EXPECT_EQ(screen.page(1)[7 * kGraphicsWidth + 7], 5);
}

TEST_F(GraphicsScreenTest, CopyPageCopiesEveryPixelAndLeavesTheVisiblePage) {
  // The diagonal from corner to corner crosses every row and column, so a copy that stops short or
  // shifts would differ.
  screen.draw_line(0, 0, 639, 349, 11);
  screen.set_pixel(639, 0, 3);
  screen.copy_page(0, 1);
  EXPECT_EQ(screen.page(1), screen.page(0));
  EXPECT_EQ(screen.visible_page(), 0);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(error_of([&] { screen.copy_page(0, 2); }), 5);
}

TEST_F(GraphicsScreenTest, PageNumbersOtherThanZeroAndOneAreError5) {
  EXPECT_EQ(error_of([&] { screen.set_pages(2, 0); }), 5);
  EXPECT_EQ(error_of([&] { screen.set_pages(0, -1); }), 5);
  // A refused call must leave both pages as they were, even when only one of the two numbers is
  // wrong.
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
}

TEST_F(GraphicsScreenTest, SetBackgroundChangesColourZeroOnlyAndNoPixel) {
  screen.set_pixel(1, 1, 6);
  screen.set_background(1);
  EXPECT_EQ(screen.palette()[0], 1);
  // The other palette entries stay, and so do the pixels: colour 0 looks different, but its pixels
  // still read 0.
  EXPECT_EQ(screen.palette()[6], 0x14);
  EXPECT_EQ(screen.get_pixel(1, 1), 6);
  EXPECT_EQ(screen.get_pixel(0, 0), 0);
  screen.reset();
  EXPECT_EQ(screen.palette(), kStandardPalette);
  EXPECT_TRUE(lit_pixels(screen).empty());
}

// 13 pixels wide, 2 rows: B = 2 bytes a plane block. The padding bits (the low 3 of each
// block's last byte) are set in places, to show they are not drawn.
const std::vector<std::uint8_t> kPicture13 = {
    0x0D, 0x00, 0x02, 0x00,                          // width 13, height 2
    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07,  // row 0: colour 1 throughout
    0xAA, 0xAF, 0x0F, 0x08, 0xF0, 0x00, 0x00, 0x80,  // row 1: 5 4 5 4 3 2 3 2 9 0 1 0 3
};

TEST_F(GraphicsScreenTest, APictureThirteenPixelsWideReplacesItsPixelsOnly) {
  screen.draw_line(18, 30, 40, 30, 6);
  screen.draw_line(18, 31, 40, 31, 6);
  // Row 1 shows how the planes combine. Its first pixel has bit 7 set in plane 0 (0xAA) and plane
  // 2 (0xF0), and 1 + 4 makes 5. The pixels of colour 0 replace the 6s beneath them as well, while
  // the 6s on either side of x 20 to 32 remain.
  screen.put_picture(20, 30, kPicture13, PutAction::Pset);
  EXPECT_EQ(rows_of(screen, 18, 29, 18, 4), (std::vector<std::string>{
                                                "..................",
                                                "661111111111111666",
                                                "66545432329.1.3666",
                                                "..................",
                                            }));
}

// A top left corner for the picture of 13 by 2 pixels and the error it gives, 0 where the picture
// fits.
struct PictureBound {
  int x, y;
  int error;
};

TEST_F(GraphicsScreenTest, APictureMustLieWhollyOnTheScreen) {
  // The last corner that fits is (627, 348), since 627 + 13 = 640 and 348 + 2 = 350; one step
  // further either way is an error.
  const PictureBound kBounds[] = {
      {0, 0, 0},   {-1, 0, 5},  {0, -1, 5},    {627, 0, 0}, {628, 0, 5},
      {0, 348, 0}, {0, 349, 5}, {627, 348, 0}, {640, 0, 5}, {0, 350, 5},
  };
  for (const PictureBound& bound : kBounds) {
    GraphicsScreen fresh;
    EXPECT_EQ(error_of([&] { fresh.put_picture(bound.x, bound.y, kPicture13); }), bound.error)
        << bound.x << "," << bound.y;
    if (bound.error != 0) {
      // The bounds are settled before the first pixel is drawn, so a refused picture leaves no
      // part of itself behind.
      EXPECT_TRUE(lit_pixels(fresh).empty()) << bound.x << "," << bound.y;
    }
  }
}

TEST_F(GraphicsScreenTest, APictureShorterThanItsHeaderSaysIsError5AndDrawsNothing) {
  // The header asks for 4 bytes and 2 rows of 4 planes of 2 bytes, 20 in all; this copy has 19.
  const std::vector<std::uint8_t> cut(kPicture13.begin(), kPicture13.end() - 1);
  EXPECT_EQ(error_of([&] { screen.put_picture(0, 0, cut); }), 5);
  // Too short even for the 4 bytes of the header, so the height cannot be read.
  EXPECT_EQ(error_of([&] { screen.put_picture(0, 0, std::vector<std::uint8_t>{0x0D, 0x00}); }), 5);
  EXPECT_TRUE(lit_pixels(screen).empty());
  std::vector<std::uint8_t> longer = kPicture13;
  longer.push_back(0xFF);  // bytes after the picture are not part of it
  EXPECT_EQ(error_of([&] { screen.put_picture(0, 0, longer); }), 0);
}

// Paints rows of one character per pixel as page_rows() shows them ('.' is colour 0).
void paint_rows(GraphicsScreen& screen, int x, int y, const std::vector<std::string>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const char c = rows[r][i];
      // The test for '.' has to come first: in ASCII it sorts before '9' and would otherwise turn
      // into -2, which set_pixel refuses.
      const int colour = c == '.' ? 0 : c <= '9' ? c - '0' : c - 'A' + 10;
      screen.set_pixel(x + static_cast<int>(i), y + static_cast<int>(r), colour);
    }
  }
}

TEST_F(GraphicsScreenTest, GetPictureWritesThePlaneBlocksWithZeroPadding) {
  // Thirteen pixels fill one byte and five bits of a second, so a full row reads 0xFF, 0xF8. These
  // are the pixels of kPicture13, whose padding bits are set in places; here they must come out as
  // zero.
  paint_rows(screen, 20, 30, {"1111111111111", "545432329.1.3"});
  const std::vector<std::uint8_t> expected = {
      0x0D, 0x00, 0x02, 0x00,                          // width 13, height 2
      0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // row 0: plane 0 only
      0xAA, 0xA8, 0x0F, 0x08, 0xF0, 0x00, 0x00, 0x80,  // row 1: planes 0, 1, 2, 3
  };
  EXPECT_EQ(screen.get_picture(20, 30, 13, 2), expected);
}

TEST_F(GraphicsScreenTest, APictureGotAndPutBackGivesTheSamePixels) {
  // Every colour, so that each plane is set and clear somewhere; the first and last columns
  // and the last row of the screen, and a width that is not a multiple of 8.
  for (int colour = 0; colour < 16; ++colour) screen.set_pixel(colour * 41, 349, colour);
  screen.set_pixel(0, 340, 15);
  screen.set_pixel(639, 345, 9);
  screen.draw_line(0, 342, 639, 347, 6);
  screen.draw_line(3, 0, 15, 1, 12);
  screen.draw_line(15, 0, 3, 1, 5);
  // The full width at the bottom, a width that leaves padding bits, and the entire screen.
  const struct {
    int x, y, width, height;
  } kRectangles[] = {{0, 340, 640, 10}, {3, 0, 13, 2}, {0, 0, 640, 350}};
  for (const auto& r : kRectangles) {
    // Starting from an empty page, a pixel that the round trip loses shows as a difference.
    GraphicsScreen fresh;
    fresh.put_picture(r.x, r.y, screen.get_picture(r.x, r.y, r.width, r.height));
    EXPECT_EQ(rows_of(fresh, r.x, r.y, r.width, r.height),
              rows_of(screen, r.x, r.y, r.width, r.height))
        << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

TEST_F(GraphicsScreenTest, GetPictureTakesOnlyARectangleWhollyOnTheScreen) {
  const struct {
    int x, y, width, height;
    // The error expected, 0 for a rectangle that fits. Height 175 fits from y = 175 but not from
    // 176, which would end at 351. A start at x = 640 or y = 350 is refused even with a width or
    // height of 0.
    int error;
  } kCases[] = {
      {0, 0, 640, 350, 0}, {0, 175, 640, 175, 0}, {0, 176, 640, 175, 5}, {1, 0, 640, 1, 5},
      {-1, 0, 2, 2, 5},    {0, -1, 2, 2, 5},      {0, 0, -1, 2, 5},      {0, 0, 2, -1, 5},
      {639, 349, 1, 1, 0}, {640, 0, 0, 1, 5},     {0, 350, 1, 0, 5},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(error_of([&] { (void)screen.get_picture(c.x, c.y, c.width, c.height); }), c.error)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
}

TEST_F(GraphicsScreenTest, ACellIsPaintedWholeOverEarlierPixels) {
  for (int y = 0; y < 16; ++y) screen.draw_line(0, y, 23, y, 4);
  screen.paint_cell(1, 1, 219, 14);  // the full block
  // The space has no pixels of its own, so its cell turns to colour 0; the 4s in the third cell,
  // which is not painted, stay.
  screen.paint_cell(1, 2, ' ', 14);
  const std::vector<std::string> rows = rows_of(screen, 0, 0, 24, 16);
  for (int y = 0; y < 14; ++y) EXPECT_EQ(rows[y], "EEEEEEEE........44444444") << y;
  EXPECT_EQ(rows[14], "444444444444444444444444");
}

TEST_F(GraphicsScreenTest, ScrollingMovesTheScrollAreaUpOneCellRow) {
  screen.set_pixel(100, 20, 3);   // cell row 2
  screen.set_pixel(100, 5, 9);    // cell row 1: scrolled away
  screen.set_pixel(100, 330, 2);  // cell row 24: freed
  screen.set_pixel(100, 340, 7);  // cell row 25: outside the scroll area
  screen.scroll_area();
  // Rows 0 to 335 move up by 14: 20 becomes 6 and 330 becomes 316. Row 5 leaves at the top, and
  // 340 is below the area and stays.
  EXPECT_EQ(lit_pixels(screen), (std::vector<PixelPoint>{{100, 6}, {100, 316}, {100, 340}}));
}

// A page's text row as it reads, trailing spaces dropped.
std::string text_row(const GraphicsScreen& screen, int page, int row) {
  // Text rows count from 1, as in paint_cell, while the array counts from 0.
  const auto& cells = screen.page_text(page)[row - 1];
  std::string text(cells.begin(), cells.end());
  // For a row of spaces find_last_not_of returns npos, and npos + 1 wraps to 0, which gives the
  // empty text.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void paint_text(GraphicsScreen& screen, int row, int column, std::string_view text) {
  for (const char character : text) {
    // The cast keeps codes above 127 positive where char is signed. The column is only counted up,
    // so a text has to fit on its row.
    screen.paint_cell(row, column++, static_cast<std::uint8_t>(character), 15);
  }
}

TEST_F(GraphicsScreenTest, ThePageTextHoldsTheCellsPaintedOnThatPage) {
  paint_text(screen, 2, 3, "Good");
  screen.set_pages(1, 0);
  paint_text(screen, 2, 1, "Bad");
  EXPECT_EQ(text_row(screen, 0, 2), "  Good");
  EXPECT_EQ(text_row(screen, 1, 2), "Bad");
  // The copy takes the text along with the pixels, so page 0 loses "Good" and the text goes on
  // matching the picture.
  screen.copy_page(1, 0);
  EXPECT_EQ(text_row(screen, 0, 2), "Bad");
}

TEST_F(GraphicsScreenTest, ThePageTextScrollsWithTheAreaAndGoesWithAClearOrAReset) {
  paint_text(screen, 1, 1, "first");
  paint_text(screen, 2, 1, "second");
  paint_text(screen, 24, 1, "last");
  paint_text(screen, 25, 1, "bottom");
  // Rows 2 to 24 each move up one: "first" is lost, row 24 is left empty, and row 25 is outside
  // the area.
  screen.scroll_area();
  EXPECT_EQ(text_row(screen, 0, 1), "second");
  EXPECT_EQ(text_row(screen, 0, 23), "last");
  EXPECT_EQ(text_row(screen, 0, 24), "");
  EXPECT_EQ(text_row(screen, 0, 25), "bottom");
  screen.clear_active_page();
  EXPECT_EQ(text_row(screen, 0, 1), "");
  // Unlike a scroll, a clear takes row 25 too.
  EXPECT_EQ(text_row(screen, 0, 25), "");
  paint_text(screen, 3, 1, "again");
  screen.reset();
  EXPECT_EQ(text_row(screen, 0, 3), "");
}

TEST_F(GraphicsScreenTest, APictureTakesAwayTheTextOfTheCellsItReaches) {
  paint_text(screen, 3, 1, "abcdef");  // pixel rows 28..41, cell columns 1..6 at x 0..47
  screen.put_picture(20, 30, kPicture13, PutAction::Pset);  // x 20..32: columns 3..5
  // x 20 to 32 is cells 20 / 8 + 1 = 3 to 32 / 8 + 1 = 5. A cell reached only in part loses its
  // character too, as the picture covers just 2 of its 14 rows.
  EXPECT_EQ(text_row(screen, 0, 3), "ab   f");
}

TEST_F(GraphicsScreenTest, ChangedRowsCoverWhatWasDrawnOnTheVisiblePage) {
  EXPECT_EQ(screen.take_changed_rows().last, kGraphicsHeight - 1);  // the first: everything
  // Taking the span also resets it, so a second call with nothing drawn in between is empty.
  EXPECT_TRUE(screen.take_changed_rows().empty());
  screen.set_pixel(3, 40, 1);
  screen.draw_line(0, 20, 50, 10, 1);
  const RowSpan rows = screen.take_changed_rows();
  // One span covers both drawings: the line on rows 10 to 20, the pixel on row 40, and the
  // untouched rows between them.
  EXPECT_EQ(rows.first, 10);
  EXPECT_EQ(rows.last, 40);
  screen.set_pages(1, 0);
  screen.set_pixel(3, 100, 1);  // on the page not shown
  EXPECT_TRUE(screen.take_changed_rows().empty());
}

TEST_F(GraphicsScreenTest, APageSwitchOrAPaletteChangeChangesEverything) {
  // Drops the full span of a new screen, which would otherwise hide whether the switch reports one
  // itself.
  screen.take_changed_rows();
  screen.set_pages(0, 1);
  RowSpan rows = screen.take_changed_rows();
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.last, kGraphicsHeight - 1);
  // No pixel changes, but the colours shown do, so the whole page counts as changed.
  screen.set_background(1);
  rows = screen.take_changed_rows();
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.last, kGraphicsHeight - 1);
}

// A month chart sets the background it already has before every drawing: resending the
// whole old picture for it would hold the new one back.
TEST_F(GraphicsScreenTest, SettingsThatChangeNothingChangeNoRow) {
  screen.set_background(9);
  // The first set_background was a real change; it has to be taken away before the repeated one
  // can be judged.
  screen.take_changed_rows();
  screen.set_background(9);
  screen.set_pages(0, 0);
  EXPECT_TRUE(screen.take_changed_rows().empty());
}

struct Rounding {
  float coordinate;
  int pixel;
};

TEST(ToPixel, RoundsToTheNearestWithHalvesToTheEvenNeighbour) {
  // 2.5 and 3.5 go to 2 and 4, and the negative halves mirror them. 639.5 becomes 640, just off
  // the screen. Huge values stop at 2^20 either way, because converting a float outside the range
  // of int is undefined.
  const Rounding kCases[] = {{2.5F, 2},     {3.5F, 4},        {-2.5F, -2},         {-3.5F, -4},
                             {2.49F, 2},    {2.51F, 3},       {0.5F, 0},           {-0.5F, 0},
                             {639.5F, 640}, {1e30F, 1 << 20}, {-1e30F, -(1 << 20)}};
  for (const Rounding& c : kCases) EXPECT_EQ(to_pixel(c.coordinate), c.pixel) << c.coordinate;
}

}  // namespace
}  // namespace console
