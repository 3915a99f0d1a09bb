#include "console/platform/terminal/terminal_picture_place.h"

#include <algorithm>

#include "console/platform/picture_look.h"
#include "console/platform/terminal/terminal_look.h"

namespace console::terminal {
namespace {

// The page pixel under the centre of picture pixel `at` of `size`: floor((at + 1/2) *
// page / size), in integers.
int page_pixel_of(int at, int size, int page) {
  return static_cast<int>((2LL * at + 1) * page / (2LL * size));
}

}  // namespace

PicturePlace place_picture(int lines, int columns, CellSize cell) {
  const Placement screen = place_screen(lines, columns);
  if (!screen.fits || cell.width <= 0 || cell.height <= 0) return PicturePlace{};
  const picture::Rect shown = picture::picture_rect(kColumns * cell.width, kRows * cell.height);
  // Floor to the cell corner: the picture moves up and left by less than a cell, so it stays
  // inside the area.
  return PicturePlace{screen.top + shown.y / cell.height, screen.left + shown.x / cell.width,
                      shown.width, shown.height};
}

RowSpan picture_rows_of(const PicturePlace& place, RowSpan page_rows) {
  if (place.empty()) return RowSpan{};
  const int first = std::max(page_rows.first, 0);
  const int last = std::min(page_rows.last, kGraphicsHeight - 1);
  if (last < first) return RowSpan{};
  // The map never decreases: the first picture row at or past `first`, the last at or
  // before `last`.
  int top = 0;
  while (top < place.height && page_pixel_of(top, place.height, kGraphicsHeight) < first) ++top;
  int bottom = top - 1;
  while (bottom + 1 < place.height &&
         page_pixel_of(bottom + 1, place.height, kGraphicsHeight) <= last)
    ++bottom;
  if (bottom < top) return RowSpan{};
  return RowSpan{top, bottom};
}

void scale_page(const GraphicsPage& page, const PicturePlace& place, RowSpan rows,
                ScaledPicture& picture) {
  const int width = std::max(place.width, 0);
  const int height = std::max(place.height, 0);
  if (picture.width != width || picture.height != height) {
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    rows = RowSpan{0, height - 1};
  }
  const int first = std::max(rows.first, 0);
  const int last = std::min(rows.last, height - 1);
  if (last < first) return;
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] = page_pixel_of(x, width, kGraphicsWidth);
  int previous = -1;
  for (int y = first; y <= last; ++y) {
    const int page_row = page_pixel_of(y, height, kGraphicsHeight);
    std::uint8_t* out = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    if (page_row == previous) {
      // Most picture rows repeat the row above.
      std::copy(out - width, out, out);
      continue;
    }
    const std::uint8_t* in = page.data() + static_cast<std::ptrdiff_t>(page_row) * kGraphicsWidth;
    for (int x = 0; x < width; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    previous = page_row;
  }
}

RowSpan band_of(RowSpan rows, CellSize cell) {
  if (rows.empty() || cell.height <= 0) return rows;
  const int first = std::max(rows.first, 0);
  return RowSpan{first / cell.height * cell.height, rows.last};
}

}  // namespace console::terminal
