// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/report_screen.h"

#include <algorithm>
#include <cstdint>

namespace console {
namespace {

constexpr std::uint8_t kReportAttribute = 0x07;

void next_row(ScreenState& screen) {
  screen.cursor_column = 1;
  if (screen.cursor_row < kRows) {
    ++screen.cursor_row;
    return;
  }
  // The top row is lost and the cursor stays on the bottom row. Moving leaves the old text in the
  // last row, hence the refill.
  std::move(screen.cells.begin() + 1, screen.cells.end(), screen.cells.begin());
  screen.cells.back().fill(Cell{' ', kReportAttribute});
}

}  // namespace

ScreenState blank_report_screen() {
  ScreenState screen;
  for (auto& row : screen.cells) row.fill(Cell{' ', kReportAttribute});
  screen.cursor_visible = false;
  return screen;
}

void write_report(ScreenState& screen, std::string_view text) {
  for (const char character : text) {
    if (character == '\n') {
      next_row(screen);
      continue;
    }
    if (character == '\r') {
      screen.cursor_column = 1;
      continue;
    }
    // Wrapping waits for the next character: after the last column the cursor rests at kColumns +
    // 1, so a full row followed by a line feed advances one row, not two. It must also precede the
    // cell access, which would otherwise be out of range.
    if (screen.cursor_column > kColumns) next_row(screen);
    screen.at(screen.cursor_row, screen.cursor_column) =
        Cell{static_cast<std::uint8_t>(character), kReportAttribute};
    ++screen.cursor_column;
  }
  screen.cursor_visible = false;
}

}  // namespace console
