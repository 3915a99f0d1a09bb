// Nearest-pixel scaling of the picture into its rect of the window, done by us on the CPU:
// which picture column and row every window pixel of the rect shows, which window rows show
// a span of picture rows, and copying those rows.
//
// Invariants: a map has one entry per column (row) of the rect, never decreases, and names
// the picture pixel whose area holds the centre of that window pixel; so every picture pixel
// shows as a block of whole window pixels, and its centre lies in its own block.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform/window_look.h"

namespace console::window {

struct ScaleMaps {
  Rect at;  // in window pixels
  int picture_width = 0;
  int picture_height = 0;
  std::vector<int> picture_column;  // per column of `at`
  std::vector<int> picture_row;     // per row of `at`
};

ScaleMaps scale_maps(Rect at, int picture_width, int picture_height);

struct RowRange {
  int first = 0;
  int last = -1;  // inclusive; empty when last < first
  bool empty() const { return last < first; }
};

// The window rows (window coordinates) that show picture rows first..last; empty when none
// does (a rect shorter than the picture leaves some picture rows out).
RowRange window_rows_of(const ScaleMaps& maps, int first, int last);

// Writes window rows `rows` of the rect from `picture` (picture_width pixels a row) into
// `target`, a 32-bit image of the whole window `pitch` pixels a row. Pixels outside the rect
// are left alone.
void scale_rows(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                int pitch, RowRange rows);

}  // namespace console::window
