// SPDX-License-Identifier: GPL-2.0-or-later
// What a presenter shows of the text screen: 25 rows of 80 cells, each a code page 437
// character and an attribute byte (bit 7 blink, bits 6..4 background, bits 3..0 foreground),
// the cursor (column 81 is the pending-wrap place, shown in column 80) and the border colour.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kScrollAreaRows = 24;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

struct ScreenState {
  std::array<std::array<Cell, kColumns>, kRows> cells{};  // [row - 1][column - 1]
  int cursor_row = 1;
  int cursor_column = 1;  // 1..81
  bool cursor_visible = false;
  int cursor_first_line = 12;  // scan lines of the cursor shape, 0..31
  int cursor_last_line = 13;
  int border = 0;

  const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
  Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
};

inline constexpr int foreground_of(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int background_of(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline constexpr bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

}  // namespace console
