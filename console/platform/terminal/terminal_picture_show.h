// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics page as pictures in a terminal, for the terminal presenter that shows the
// text screen: keeps a copy of what the console last presented in graphics mode and makes
// the bytes that bring the terminal's picture up to date, sending only the rows (sixel,
// kitty) or lines (characters) that changed. It writes nothing itself and knows no curses.
//
// Invariants: after update() the terminal shows the page last taken, provided the screen
// held what the previous update left there (invalidate() says it does not); pictures are
// only placed at cell corners, and a sixel picture never reaches the terminal's last line
// (a terminal scrolls when the cursor would go below it).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/platform/terminal/terminal_picture_encoders.h"
#include "console/platform/terminal/terminal_picture_place.h"
#include "console/screen_state.h"

namespace console::terminal {

// The terminal's size in cells and, where it tells them, in pixels (0 when it does not).
struct TerminalSize {
  int lines = 0;
  int columns = 0;
  int pixel_width = 0;
  int pixel_height = 0;
};

// The cell size the terminal's size in pixels gives; nothing where it tells none, or one no
// terminal has (less than a pixel a cell, past the largest cell or text area).
std::optional<CellSize> cell_of_pixels(const TerminalSize& size);

// What the presenter needs of the pictures: taken apart from the curses presenter so that
// programs without graphics do not load the encoders.
class TerminalPictures {
 public:
  virtual ~TerminalPictures() = default;
  virtual void take(const Display& display) = 0;
  virtual void invalidate() = 0;
  virtual std::string update(const TerminalSize& size) = 0;
  // What takes every picture off the screen (kitty keeps them apart from the text); "" where
  // clearing the screen does.
  virtual std::string removal() const = 0;
};

struct PictureSettings {
  PictureWay way = PictureWay::kText;
  CellSize cell;  // as the terminal said at start; a size in pixels later overrides it
  ColourDepth depth = ColourDepth::k16;
  bool unicode = true;  // the locale can show half blocks and code page 437
  BlockSymbols symbols = BlockSymbols::kQuadrants;  // of a character picture past 80x25
};

class PictureShow final : public TerminalPictures {
 public:
  explicit PictureShow(const PictureSettings& settings);

  void take(const Display& display) override;
  void invalidate() override;
  std::string update(const TerminalSize& size) override;
  std::string removal() const override;

 private:
  std::string update_picture(const TerminalSize& size);
  std::string update_characters(const TerminalSize& size);

  PictureSettings settings_;
  GraphicsPage page_{};
  Palette palette_{};
  ScreenState text_;
  ScreenState shown_text_;  // the grid the character picture was last worked out with
  RowSpan pending_;         // page rows taken since the last update
  bool everything_ = true;
  PicturePlace place_;  // where the last update put the picture
  ScaledPicture picture_;
  KittyWriter kitty_;
  std::vector<CharacterCell> shown_cells_;
  std::array<char32_t, 256> glyph_characters_{};
};

// What takes the pictures of a way off the screen, before the terminal is given back.
std::string picture_removal(PictureWay way);

// The place of a picture sent as sixel: as place_picture, but off the terminal's last line
// with room for the last band of 6 rows, the cursor going to the line below a picture.
PicturePlace sixel_place(const TerminalSize& size, CellSize cell);

}  // namespace console::terminal
