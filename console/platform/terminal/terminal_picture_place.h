// SPDX-License-Identifier: GPL-2.0-or-later
// Where the graphics page stands in a terminal that shows pictures, and the page at the
// terminal's scale: the largest 4:3 picture that fits the whole terminal's pixel area,
// centred, its top-left corner on a cell corner so that a picture sent at the cursor lands
// exactly there. Where that is 640 pixels wide or more it is made a whole multiple of
// 640x480, so that every page column is as wide as the next; a smaller one takes for each
// picture pixel the colour drawn most in the page pixels it covers other than colour 0, so
// that no 1-pixel line or glyph stroke is lost. Pure, so it is tested without a terminal.
//
// Invariants: the picture lies inside the terminal (inside `usable_height` rows of pixels
// where given); its width is within a pixel of 4/3 of its height; every page pixel shows
// in the picture where it is smaller than the page, and every picture pixel shows the page
// pixel under its centre where it is larger.
#pragma once

#include <cstdint>
#include <vector>

#include "console/display.h"

namespace console::terminal {

// How a terminal shows pictures, best first.
enum class PictureWay { kSixel, kKitty, kText };

// A character cell in pixels.
struct CellSize {
  int width = 0;
  int height = 0;
  bool operator==(const CellSize&) const = default;
};

// Sizes past these are no terminal's, whoever tells them: a cell of a few hundred pixels, a
// text area of an 8K screen and more.
inline constexpr int kLargestCell = 255;
inline constexpr int kLargestTextArea = 16384;

// The picture's place: its top-left cell (0-based, in the terminal) and its size in pixels.
// Empty (width 0) when the terminal is smaller than 80x25 or the cell size is unknown.
struct PicturePlace {
  int top = 0;   // terminal line of the picture's top pixel row
  int left = 0;  // terminal column of its left pixel column
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PicturePlace&) const = default;
};

// The place in the whole terminal of `lines` x `columns` cells.
PicturePlace place_picture(int lines, int columns, CellSize cell);
// The same within the terminal's top `usable_height` rows of pixels.
PicturePlace place_picture(int lines, int columns, CellSize cell, int usable_height);

// The page at the picture's size, as colour numbers 0..15, row by row.
struct ScaledPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // [y * width + x]
};

// The colour drawn most in page rows `ys` and columns `xs` other than colour 0 (the lower
// number where two tie), colour 0 where nothing else is: the rule by which every smaller
// picture, and each block of a character picture, takes its colours.
std::uint8_t most_drawn(const GraphicsPage& page, RowSpan ys, RowSpan xs);

// The picture rows that show page rows `page_rows` (empty when none does).
RowSpan picture_rows_of(const PicturePlace& place, RowSpan page_rows);

// Rescales rows `rows` of `picture` (sized to `place` first, whole, when its size differs)
// from the page.
void scale_page(const GraphicsPage& page, const PicturePlace& place, RowSpan rows,
                ScaledPicture& picture);

// The picture rows to send again so that rows `rows` reach the terminal: from the top of the
// cell line that holds rows.first to rows.last (a picture is only placed at a cell corner).
RowSpan band_of(RowSpan rows, CellSize cell);

}  // namespace console::terminal
