// SPDX-License-Identifier: GPL-2.0-or-later
// A report written on a text screen as a teletype would: each character in the next cell
// in white on black, a line feed starting the next row, the rows moving up once the bottom
// row is passed. For presenters without a terminal of their own, so that a program's
// last words are seen where the program was.
//
// Invariants: the cursor stays on rows 1..25 and columns 1..81 (81: the row is full) and
// is hidden; only the cells written change, and rows move up only past the bottom row.
#pragma once

#include <string_view>

#include "console/screen_state.h"

namespace console {

// A blank screen, white on black, cursor hidden at row 1, column 1.
ScreenState blank_report_screen();

void write_report(ScreenState& screen, std::string_view text);

}  // namespace console
