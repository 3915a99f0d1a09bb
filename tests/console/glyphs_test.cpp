// SPDX-License-Identifier: GPL-2.0-or-later
// The 8x14 glyph table converted from the console fonts at build time.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace console {
namespace {

const Glyph& glyph(int code) { return cp437_glyphs()[static_cast<std::size_t>(code)]; }

// Draws a glyph as lines of '#' and '.', so that a failed check shows the shape it is about.
std::string picture(int code) {
  std::string text;
  for (const std::uint8_t row : glyph(code)) {
    // Bit 7 is the leftmost pixel, so counting down writes the row from left to right.
    for (int bit = 7; bit >= 0; --bit) text += (row >> bit) & 1 ? '#' : '.';
    text += '\n';
  }
  return text;
}

bool blank(int code) {
  return std::all_of(glyph(code).begin(), glyph(code).end(),
                     [](std::uint8_t row) { return row == 0; });
}

TEST(Glyphs, EveryCodeButTheBlankOnesHasPixels) {
  for (int code = 0; code < 256; ++code) {
    // Codes 0x00, 0x20 and 0xFF are blank by design; a blank glyph at another code, or pixels in
    // one of these, fails.
    const bool meant_blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(blank(code), meant_blank) << "code " << code << "\n" << picture(code);
  }
}

// Rows in which a line leaves a cell at its left (bit 7) or right (bit 0) edge.
std::vector<int> rows_at_edge(int code, int bit) {
  std::vector<int> rows;
  for (int row = 0; row < kGlyphHeight; ++row)
    if ((glyph(code)[row] >> bit) & 1) rows.push_back(row);
  return rows;
}

struct Pair {
  int first;  // left of, or above, the second
  int second;
};

// The rows lit at the right edge of the left cell must be the rows lit at the left edge of the
// right cell, or the line would break or step between them.
TEST(Glyphs, BoxDrawingLinesJoinTheirNeighboursSideBySide) {
  const Pair pairs[] = {{0xC4, 0xC4}, {0xDA, 0xC4}, {0xC4, 0xBF}, {0xC4, 0xC5},
                        {0xC3, 0xC4}, {0xCD, 0xCD}, {0xC9, 0xCD}, {0xCD, 0xBB},
                        {0xCD, 0xCE}, {0xC8, 0xCD}, {0xCD, 0xBC}, {0xDB, 0xDB}};
  for (const auto& [left, right] : pairs) {
    // Two empty lists are equal too, so without this check a pair of glyphs that never reach the
    // edge would pass.
    EXPECT_FALSE(rows_at_edge(left, 0).empty()) << std::hex << left;
    EXPECT_EQ(rows_at_edge(left, 0), rows_at_edge(right, 7))
        << std::hex << left << " beside " << right << "\n"
        << picture(left) << "\n"
        << picture(right);
  }
}

TEST(Glyphs, BoxDrawingLinesJoinTheirNeighboursAboveAndBelow) {
  const Pair pairs[] = {{0xB3, 0xB3}, {0xDA, 0xB3}, {0xB3, 0xC0}, {0xB3, 0xC5}, {0xBA, 0xBA},
                        {0xC9, 0xBA}, {0xBA, 0xC8}, {0xBB, 0xBA}, {0xBA, 0xBC}, {0xDB, 0xDB}};
  for (const auto& [above, below] : pairs) {
    // As with the edges side by side, two blank rows would match without proving that a line
    // joins.
    EXPECT_NE(glyph(above)[kGlyphHeight - 1], 0) << std::hex << above;
    // The whole bottom row is compared with the whole top row, so a line has to keep both its
    // place and its width across the cells.
    EXPECT_EQ(glyph(above)[kGlyphHeight - 1], glyph(below)[0])
        << std::hex << above << " above " << below << "\n"
        << picture(above) << "\n"
        << picture(below);
  }
}

// Counts the unlit pixels before the first lit one: 0x18 gives 3, and an empty row gives 8.
int leftmost_column(std::uint8_t row) { return std::countl_zero(row); }

// Swaps left and right by moving bit n to bit 7 - n: 0xC0 becomes 0x03.
std::uint8_t mirrored(std::uint8_t row) {
  std::uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit)
    if ((row >> bit) & 1) result = static_cast<std::uint8_t>(result | (0x80 >> bit));
  return result;
}

// Where the Nordic page of the font has its own letters, code page 437 has the cent sign,
// the yen sign and the right-pointing double angle.
TEST(Glyphs, TheThreeUsSignsStandWhereTheNordicPageHasItsOwn) {
  const Glyph& cent = glyph(0x9B);
  // Drops the empty rows, so front() and back() are the first and last rows with pixels wherever
  // the sign stands in its cell.
  const auto lit = [](const Glyph& g) {
    std::vector<std::uint8_t> rows;
    for (const std::uint8_t row : g)
      if (row != 0) rows.push_back(row);
    return rows;
  };
  const auto cent_rows = lit(cent);
  // This has to be an ASSERT: front() and back() below are undefined on an empty vector.
  ASSERT_GE(cent_rows.size(), 3u) << picture(0x9B);
  EXPECT_EQ(std::popcount(cent_rows.front()), 2) << "the stroke stands above the bowl\n"
                                                 << picture(0x9B);
  EXPECT_EQ(cent_rows.front(), cent_rows.back()) << "and below it\n" << picture(0x9B);

  for (const std::uint8_t row : glyph(0x9D)) {
    EXPECT_EQ(row, mirrored(row)) << "the yen sign is symmetric\n" << picture(0x9D);
  }

  const auto right = lit(glyph(0xAF));
  const auto left = lit(glyph(0xAE));
  ASSERT_GE(right.size(), 3u) << picture(0xAF);
  const std::size_t middle = right.size() / 2;
  // The middle row holds the tip. In a right-pointing angle it starts further right than the top
  // row, in a left-pointing one further left, so the two checks tell the directions apart.
  EXPECT_GT(leftmost_column(right[middle]), leftmost_column(right.front())) << picture(0xAF);
  EXPECT_LT(leftmost_column(left[middle]), leftmost_column(left.front())) << picture(0xAE);
}

}  // namespace
}  // namespace console
