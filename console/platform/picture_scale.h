// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling of the picture into its rect of the window, done by us on the CPU: which picture
// pixels every window pixel of the rect shows, which window rows show a span of picture
// rows, and copying those rows. Two ways:
// - even (the usual): each window pixel shows the picture pixels under its area, each by the
//   share of the area it covers. That is whole-pixel scaling to the largest integer multiple
//   followed by one smooth step to the window's size: equal lines stay equal, and an edge
//   blends over at most one window pixel while the window is at least the picture's size;
// - nearest: each window pixel shows the picture pixel under its centre, so every picture
//   pixel shows as a block of whole window pixels, unequal in size where the scale is no
//   whole number.
//
// Invariants: a map has one entry per column (row) of the rect and never decreases; a
// window pixel's weights are 1/256ths and sum to 256; nearest gives one picture pixel per
// window pixel, the one whose area holds the centre of that window pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/platform/picture_look.h"

namespace console::picture {

enum class Scaling { kEven, kNearest };

// A scaling by the name a user gives it: "nearest" asks for nearest scaling; anything else,
// or none, even.
Scaling scaling_named(std::optional<std::string_view> name);

// Per window pixel along one side: the picture pixels it blends and by how much.
struct Taps {
  std::vector<int> first;              // the first picture pixel it shows
  std::vector<int> count;              // how many, from `first` on
  std::vector<int> offset;             // where its weights start in `weights`
  std::vector<std::uint16_t> weights;  // out of 256, `count` per window pixel
};

struct ScaleMaps {
  Rect at;  // in window pixels
  int picture_width = 0;
  int picture_height = 0;
  std::vector<int> picture_column;  // per column of `at`: the nearest picture column
  std::vector<int> picture_row;     // per row of `at`: the nearest picture row
  Scaling scaling = Scaling::kNearest;
  Taps columns;  // per column of `at`, as the scaling blends
  Taps rows;     // per row of `at`
};

ScaleMaps scale_maps(Rect at, int picture_width, int picture_height,
                     Scaling scaling = Scaling::kNearest);

// The window rows (window coordinates) that show picture rows first..last; empty when none
// does (a rect shorter than the picture leaves some picture rows out in nearest scaling).
RowSpan target_rows_of(const ScaleMaps& maps, int first, int last);

// Writes window rows `rows` of the rect from `picture` (picture_width pixels a row,
// 0xAARRGGBB) into `target`, a 32-bit image of the whole window `pitch` pixels a row.
// Pixels outside the rect are left alone.
void scale_rows(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                int pitch, RowSpan rows);

}  // namespace console::picture
