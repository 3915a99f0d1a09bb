// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text_screen.h"

#include <algorithm>

namespace console {

// Turns character codes into changes of a cell grid and cursor. Ordinary codes pass from
// put_character through write_printable to write_cell, which stores the cell and paints it on an
// attached graphics screen; control codes move the cursor, clear or start a line. Colours are read
// at each write, so changing them leaves existing cells alone.
std::uint8_t TextScreen::attribute() const {
  // Foreground 20 on background 1 gives 0x80 | 0x10 | 4 = 0x94; background 9 gives the same, as
  // only its low three bits are kept.
  const int blink = foreground_ >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background_ & 7) << 4) | (foreground_ & 15));
}

void TextScreen::reset_colours() {
  foreground_ = 7;
  background_ = 0;
}

void TextScreen::place_cursor(int row, int column) {
  state_.cursor_row = row;
  state_.cursor_column = column;
}

CursorStyle TextScreen::cursor_style() const {
  return {state_.cursor_visible, state_.cursor_first_line, state_.cursor_last_line};
}

void TextScreen::set_cursor_style(const CursorStyle& style) {
  state_.cursor_visible = style.visible;
  state_.cursor_first_line = style.first_line;
  state_.cursor_last_line = style.last_line;
}

Bell TextScreen::put_character(std::uint8_t character) {
  int& row = state_.cursor_row;
  int& column = state_.cursor_column;
  switch (character) {
    case 7: return Bell::Ring;
    // At least one blank is written: column 8 goes to 9, and 73 to 81 with the wrap left pending.
    case 9: do { write_printable(' ');
      } while ((column - 1) % 8 != 0);
      break;
    case 10:
    case 13: newline(); break;
    case 11: place_cursor(1, 1); break;
    case 12: clear_scroll_area(); break;
    case 28:
      if (column < kColumns) {
        ++column;
      } else if (row < kScrollAreaRows) {
        ++row;
        column = 1;
      }
      break;
    case 29:
      if (column > 1) {
        // A pending wrap at 81 counts as column 80, so the cursor lands on 79.
        column = std::min(column, kColumns) - 1;
      } else if (row > 1 && row - 1 <= kScrollAreaRows) {
        --row;
        column = kColumns;
      }
      break;
    case 30:
      if (row > 1) --row;
      break;
    case 31:
      if (row < kScrollAreaRows) ++row;
      break;
    default: write_printable(character); break;
  }
  return Bell::Silent;
}

void TextScreen::write_printable(std::uint8_t character) {
  // Wrapping late lets column 80 of row 24 be filled without scrolling until another character
  // follows.
  if (state_.cursor_column > kColumns) newline();
  write_cell(state_.cursor_row, state_.cursor_column, character);
  ++state_.cursor_column;
}

void TextScreen::write_cell(int row, int column, std::uint8_t character) {
  state_.at(row, column) = Cell{character, attribute()};
  if (graphics_ != nullptr) graphics_->paint_cell(row, column, character, foreground_);
}

void TextScreen::newline() {
  // Row 25 also takes this branch, so the cursor goes back up to row 24.
  if (state_.cursor_row >= kScrollAreaRows) {
    scroll_area();
    state_.cursor_row = kScrollAreaRows;
  } else {
    ++state_.cursor_row;
  }
  state_.cursor_column = 1;
}

void TextScreen::scroll_area() {
  std::move(state_.cells.begin() + 1, state_.cells.begin() + kScrollAreaRows, state_.cells.begin());
  // After the move row 24 still holds its old text, now also in row 23.
  blank_rows(kScrollAreaRows, kScrollAreaRows);
  if (graphics_ != nullptr) graphics_->scroll_area();
}

void TextScreen::clear_scroll_area() {
  blank_rows(1, kScrollAreaRows);
  // The graphics screen clears its whole active page, the bottom cell row included.
  if (graphics_ != nullptr) graphics_->clear_active_page();
  place_cursor(1, 1);
}

void TextScreen::clear_all() {
  blank_rows(1, kRows);
  place_cursor(1, 1);
}

void TextScreen::blank_rows(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row)
    state_.cells[row - 1].fill(Cell{' ', attribute()});
}

}  // namespace console
