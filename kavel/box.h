// SPDX-License-Identifier: GPL-2.0-or-later
// The double-line box of every screen, drawn in the current colours.
// Invariants: the right edge stands at left_column + inner_width + 1; every row of the box
// ends with a newline, so the cursor is left at column 1 of the row below the bottom edge.
#pragma once

#include <string_view>

#include "console/text_console.h"

namespace kavel {

struct BoxPlace {
  int top_row = 1;
  int left_column = 1;
  int inner_width = 0;
  int bottom_row = 3;
};

// The inside rows are filled with spaces, so they take the current background.
void draw_box(console::TextConsole& console, const BoxPlace& place);

// A three-row box around one text whose length is the inner width.
void draw_framed_box(console::TextConsole& console, int top_row, int left_column,
                     std::string_view text);

}  // namespace kavel
