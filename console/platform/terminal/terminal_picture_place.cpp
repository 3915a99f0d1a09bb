// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_picture_place.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/platform/picture_look.h"
#include "console/platform/terminal/terminal_look.h"

namespace console::terminal {
namespace {

// The page pixels picture pixel `at` of `size` shows, of `page`: the one under its centre
// (floor((at + 1/2) * page / size)) where the picture is as large as the page or larger,
// else every one it covers, whole or in part.
RowSpan page_span_of(int at, int size, int page) {
  if (size >= page) {
    const auto centre = static_cast<int>((2LL * at + 1) * page / (2LL * size));
    return RowSpan{centre, centre};
  }
  const auto first = static_cast<int>(static_cast<long long>(at) * page / size);
  const auto end = static_cast<int>(((at + 1LL) * page + size - 1) / size);
  return RowSpan{first, std::min(end, page) - 1};
}

std::vector<RowSpan> page_spans(int size, int page) {
  std::vector<RowSpan> spans(static_cast<std::size_t>(std::max(size, 0)));
  for (int at = 0; at < size; ++at)
    spans[static_cast<std::size_t>(at)] = page_span_of(at, size, page);
  return spans;
}

// What a smaller picture's rows need of the page's columns: each picture column's span and,
// for each page column, the picture columns that cover it.
struct Cover {
  std::vector<RowSpan> spans;       // [picture column]
  std::vector<RowSpan> covered_by;  // [page column]
  std::vector<std::uint8_t> marked;
};

Cover cover_of(int width) {
  Cover cover;
  cover.spans = page_spans(width, kGraphicsWidth);
  cover.covered_by.assign(kGraphicsWidth, RowSpan{});
  for (int x = 0; x < width; ++x) {
    const RowSpan span = cover.spans[static_cast<std::size_t>(x)];
    for (int column = span.first; column <= span.last; ++column) {
      RowSpan& by = cover.covered_by[static_cast<std::size_t>(column)];
      by = by.joined(RowSpan{x, x});
    }
  }
  cover.marked.assign(static_cast<std::size_t>(width), 0);
  return cover;
}

// The colour drawn most among page pixels a, b, c other than colour 0, the lower number
// where two tie (a pixel not covered given as colour 0).
std::uint8_t most_drawn_of_three(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  if (a != 0 && (a == b || a == c)) return a;
  if (b != 0 && b == c) return b;
  // The lowest colour other than 0: 0 wraps round to the top.
  const std::uint8_t lowest =
      std::min({static_cast<std::uint8_t>(a - 1), static_cast<std::uint8_t>(b - 1),
                static_cast<std::uint8_t>(c - 1)});
  return static_cast<std::uint8_t>(lowest + 1);
}

// Picture row `out` from page rows `rows`: each pixel the colour drawn most in what it
// covers. Most of a page is colour 0, so only the pixels that cover another colour are
// worked out.
void cover_row(const GraphicsPage& page, RowSpan rows, Cover& cover, std::uint8_t* out) {
  const auto width = cover.spans.size();
  std::fill(out, out + width, std::uint8_t{0});
  for (int y = rows.first; y <= rows.last; ++y) {
    const std::uint8_t* in = page.data() + static_cast<std::ptrdiff_t>(y) * kGraphicsWidth;
    for (int column = 0; column < kGraphicsWidth; column += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, in + column, sizeof eight);
      if (eight == 0) continue;
      for (int at = column; at < column + 8; ++at) {
        if (in[at] == 0) continue;
        const RowSpan by = cover.covered_by[static_cast<std::size_t>(at)];
        for (int x = by.first; x <= by.last; ++x) cover.marked[static_cast<std::size_t>(x)] = 1;
      }
    }
  }
  const std::uint8_t* top = page.data() + static_cast<std::ptrdiff_t>(rows.first) * kGraphicsWidth;
  for (std::size_t x = 0; x < width; ++x) {
    if (cover.marked[x] == 0) continue;
    cover.marked[x] = 0;
    const RowSpan span = cover.spans[x];
    const int columns = span.last - span.first + 1;
    if (rows.first == rows.last && columns <= 3) {
      // Most of them: one page row, a few page columns.
      out[x] = most_drawn_of_three(top[span.first] & 15, columns > 1 ? top[span.first + 1] & 15 : 0,
                                   columns > 2 ? top[span.last] & 15 : 0);
      continue;
    }
    out[x] = most_drawn(page, rows, span);
  }
}

}  // namespace

std::uint8_t most_drawn(const GraphicsPage& page, RowSpan ys, RowSpan xs) {
  std::array<int, 16> counts{};
  const int width = xs.last - xs.first + 1;
  for (int y = ys.first; y <= ys.last; ++y) {
    const std::uint8_t* pixels = page.data() + static_cast<std::ptrdiff_t>(y) * kGraphicsWidth;
    if (width == 8) {  // a cell's width: most of a page's are blank, and count for nothing
      std::uint64_t eight = 0;
      std::memcpy(&eight, pixels + xs.first, sizeof eight);
      if (eight == 0) continue;
    }
    for (int x = xs.first; x <= xs.last; ++x) ++counts[pixels[x] & 15];
  }
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(best)] ||
        (best == 0 && counts[static_cast<std::size_t>(colour)] > 0))
      best = colour;
  }
  return static_cast<std::uint8_t>(best);
}

PicturePlace place_picture(int lines, int columns, CellSize cell) {
  return place_picture(lines, columns, cell, lines * cell.height);
}

PicturePlace place_picture(int lines, int columns, CellSize cell, int usable_height) {
  if (!place_screen(lines, columns).fits || cell.width <= 0 || cell.height <= 0)
    return PicturePlace{};
  const int area_width = columns * cell.width;
  const int area_height = std::min(usable_height, lines * cell.height);
  const picture::Rect fit = picture::picture_rect(area_width, area_height);
  int width = fit.width;
  int height = fit.height;
  if (width >= picture::kShownWidth) {
    const int times = width / picture::kShownWidth;
    width = times * picture::kShownWidth;
    height = times * picture::kShownHeight;
  }
  if (width <= 0 || height <= 0) return PicturePlace{};
  // Floor to the cell corner: the picture moves up and left by less than a cell, so it stays
  // inside the area.
  return PicturePlace{(area_height - height) / 2 / cell.height,
                      (area_width - width) / 2 / cell.width, width, height};
}

RowSpan picture_rows_of(const PicturePlace& place, RowSpan page_rows) {
  if (place.empty()) return RowSpan{};
  const int first = std::max(page_rows.first, 0);
  const int last = std::min(page_rows.last, kGraphicsHeight - 1);
  if (last < first) return RowSpan{};
  // Both ends of the spans never decrease: the first picture row whose span reaches
  // `first`, the last whose span starts at or before `last`.
  int top = 0;
  while (top < place.height && page_span_of(top, place.height, kGraphicsHeight).last < first) ++top;
  int bottom = top - 1;
  while (bottom + 1 < place.height &&
         page_span_of(bottom + 1, place.height, kGraphicsHeight).first <= last)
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
  const bool sampled = width >= kGraphicsWidth;
  const std::vector<RowSpan> columns =
      sampled ? page_spans(width, kGraphicsWidth) : std::vector<RowSpan>{};
  Cover cover = sampled ? Cover{} : cover_of(width);
  RowSpan previous{};
  for (int y = first; y <= last; ++y) {
    const RowSpan page_rows = page_span_of(y, height, kGraphicsHeight);
    std::uint8_t* out = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    if (y > first && page_rows == previous) {
      // Most picture rows repeat the row above.
      std::copy(out - width, out, out);
      continue;
    }
    previous = page_rows;
    if (sampled) {
      // As wide as the page or wider, so as tall too: the page pixel under each centre.
      const std::uint8_t* in =
          page.data() + static_cast<std::ptrdiff_t>(page_rows.first) * kGraphicsWidth;
      for (int x = 0; x < width; ++x) out[x] = in[columns[static_cast<std::size_t>(x)].first];
      continue;
    }
    cover_row(page, page_rows, cover, out);
  }
}

RowSpan band_of(RowSpan rows, CellSize cell) {
  if (rows.empty() || cell.height <= 0) return rows;
  const int first = std::max(rows.first, 0);
  return RowSpan{first / cell.height * cell.height, rows.last};
}

}  // namespace console::terminal
