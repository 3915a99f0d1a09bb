// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen as a value: the 25x80 cells, the cursor and its shape, the current colours,
// and what writing one character does to them: the control codes, the pending wrap at
// column 81, scrolling the 24-row scroll area (row 25 is never scrolled or cleared) and
// clearing it. While the graphics screen is selected every cell written is also painted on
// its active page, and scrolling and clearing move and clear its pixels.
//
// Invariants: the cursor row is 1..25 and its column 1..81 (81 = pending wrap). Every cell
// written, scrolled in or cleared takes the current attribute. Nothing here checks its
// arguments: the console refuses values out of range before they get here.
#pragma once

#include <cstdint>

#include "console/graphics_screen.h"
#include "console/screen_state.h"

namespace console {

struct CursorStyle {
  bool visible = false;
  int first_line = 12;  // scan lines 0..31
  int last_line = 13;
  bool operator==(const CursorStyle&) const = default;
};

// What writing a character asks of the one who shows the screen.
enum class Bell { Silent, Ring };

class TextScreen {
 public:
  const ScreenState& state() const { return state_; }
  int cursor_row() const { return state_.cursor_row; }
  int cursor_column() const { return state_.cursor_column; }

  // --- colours: foreground 0..31 (16..31 blink), background 0..15, border 0..15 ---
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const;
  void set_foreground(int foreground) { foreground_ = foreground; }
  void set_background(int background) { background_ = background; }
  void set_border(int border) { state_.border = border; }
  void reset_colours();  // 7 on 0, as at start

  // --- the cursor ---
  void place_cursor(int row, int column);
  CursorStyle cursor_style() const;
  void set_cursor_style(const CursorStyle& style);

  // --- writing ---
  // One character by the rules of the screen: a control code moves the cursor, clears or
  // asks for the bell; any other code is written as its picture.
  Bell put_character(std::uint8_t character);
  // The character's picture at the cursor, after a pending wrap; the cursor moves on.
  void write_printable(std::uint8_t character);
  // The character at a place, the cursor left where it is.
  void write_cell(int row, int column, std::uint8_t character);
  void newline();  // below row 24 the scroll area scrolls
  void scroll_area();
  void clear_scroll_area();  // the cursor to row 1, column 1
  // Every cell blank, the cursor at row 1, column 1, the pixels left to the graphics screen:
  // the screen as a newly selected mode shows it.
  void clear_all();

  // The graphics screen that every cell written is painted on, or none on the text screen.
  void paint_on(GraphicsScreen* graphics) { graphics_ = graphics; }

 private:
  void blank_rows(int first_row, int last_row);

  ScreenState state_;
  int foreground_ = 7;
  int background_ = 0;
  GraphicsScreen* graphics_ = nullptr;
};

}  // namespace console
