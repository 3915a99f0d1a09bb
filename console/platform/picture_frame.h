// SPDX-License-Identifier: GPL-2.0-or-later
// The picture of a Display at model resolution, 640x350 pixels in the order asked for
// (0xAARRGGBB words, or the bytes R, G, B, A of a canvas's image data), built from
// what the console presents: the graphics page in its palette, or the text screen in the
// 8x14 glyphs with its cursor in the shape move_cursor gives and its blinking cells, at a
// blink phase. Shared by the window, the canvas and the terminal's pictures, it knows
// nothing of any of them: each scales and shows the rows it reports changed, and paints
// the bars around the picture in bars_adapter_value().
//
// Invariants: pixels() is the picture of the last compose (the text screen at the phase of
// the last compose or reblink); every pixel row that differs from the picture before the
// call lies in the change's rows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/display.h"
#include "console/platform/picture_look.h"

namespace console::picture {

// The adapter's blink: the cursor every 16 frames of 60 Hz, blinking cells every 32.
inline constexpr std::chrono::milliseconds kCursorHalfPeriod{267};
inline constexpr std::chrono::milliseconds kCellBlinkHalfPeriod{533};

enum class Phase { kOn, kOff };

// Where both blinks stand: the cursor shown or not, blinking cells with their character or
// without.
struct BlinkPhase {
  Phase cursor = Phase::kOn;
  Phase cells = Phase::kOn;
  bool operator==(const BlinkPhase&) const = default;
};

// The phases at `since` the blinks started: each begins on.
BlinkPhase blink_phase_at(std::chrono::steady_clock::duration since);

struct FrameChange {
  RowSpan rows;               // picture rows to send again
  bool bars_changed = false;  // the bars around the picture have a new colour
  bool shows_anew = false;    // anything at all to put in the window
};

class PictureFrame {
 public:
  explicit PictureFrame(PixelOrder order = PixelOrder::kArgb);

  FrameChange compose(const Display& display, BlinkPhase phase);
  // The text screen last composed, at another phase: what blinking changes. Nothing in
  // graphics mode or before a text screen was composed.
  FrameChange reblink(BlinkPhase phase);
  // How often the picture changes by itself: the cursor's half period while a cursor is
  // shown, the cells' while some blink, else none.
  std::optional<std::chrono::milliseconds> blink_half_period() const;

  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  std::uint8_t bars_adapter_value() const { return bars_adapter_value_; }

 private:
  FrameChange compose_text(BlinkPhase phase);
  void paint_cell(int row, int column, const Cell& cell, Phase cells, bool with_cursor);

  PixelOrder order_;
  std::vector<std::uint32_t> pixels_;
  ScreenMode mode_ = ScreenMode::Text80x25;
  ScreenState wanted_text_;  // the text screen last presented
  ScreenState shown_text_;   // what the pixels show of it
  bool shown_cursor_on_ = false;
  Phase shown_cells_ = Phase::kOn;
  bool text_drawn_ = false;  // the pixels hold a text screen at all
  bool has_blinking_cells_ = false;
  Palette shown_palette_{};
  bool graphics_drawn_ = false;
  std::uint8_t bars_adapter_value_ = 0;
};

}  // namespace console::picture
