// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_frame.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/glyphs.h"
#include "console/platform/picture_look.h"

namespace console::picture {
namespace {

// Turns the palette's adapter values into ready pixels, indexed by colour number, so that painting
// needs one lookup per pixel.
std::array<std::uint32_t, 16> colours_of(const Palette& palette, PixelOrder order) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t number = 0; number < colours.size(); ++number) {
    colours[number] = pixel_of(rgb_of_adapter_value(palette[number]), order);
  }
  return colours;
}

Palette standard_palette() {
  Palette standard{};
  for (int colour = 0; colour < 16; ++colour) {
    standard[static_cast<std::size_t>(colour)] = standard_adapter_value(colour);
  }
  return standard;
}

// Text is drawn in the standard colours, whatever palette the display carries. Each table is
// computed once, at the first call, and the returned reference stays valid between calls.
const std::array<std::uint32_t, 16>& text_colours(PixelOrder order) {
  static const auto argb = colours_of(standard_palette(), PixelOrder::kArgb);
  static const auto rgba_bytes = colours_of(standard_palette(), PixelOrder::kRgbaBytes);
  return order == PixelOrder::kArgb ? argb : rgba_bytes;
}

// The division drops the remainder and so counts whole half periods: even is on, odd is off. With
// a half period of 200 ms, say, 150 ms gives 0 (on), 250 ms gives 1 (off) and 450 ms gives 2 (on).
Phase phase_of(std::chrono::steady_clock::duration since, std::chrono::milliseconds half_period) {
  return (since / half_period) % 2 == 0 ? Phase::kOn : Phase::kOff;
}

// A cursor whose first line lies below its last, or beneath the glyph's bottom, has no line to
// draw. A last line past the glyph is allowed, since paint_cell stops at the glyph height.
bool shows_cursor(const ScreenState& screen) {
  return screen.cursor_visible && screen.cursor_first_line <= screen.cursor_last_line &&
         screen.cursor_first_line < kGlyphHeight;
}

bool has_blinking_cells(const ScreenState& screen) {
  for (const auto& row : screen.cells) {
    for (const Cell& cell : row) {
      if (blinks(cell.attribute)) return true;
    }
  }
  return false;
}

// Column 81, the pending-wrap place, shows in column 80.
std::pair<int, int> cursor_place(const ScreenState& screen) {
  return std::pair{screen.cursor_row, std::min(screen.cursor_column, kColumns)};
}

}  // namespace

BlinkPhase blink_phase_at(std::chrono::steady_clock::duration since) {
  return BlinkPhase{phase_of(since, kCursorHalfPeriod), phase_of(since, kCellBlinkHalfPeriod)};
}

PictureFrame::PictureFrame(PixelOrder order)
    : order_(order),
      pixels_(static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight, pixel_of(Rgb{}, order)) {}

FrameChange PictureFrame::compose(const Display& display, BlinkPhase phase) {
  if (display.mode != mode_) {
    // Both modes paint into the same pixels_, so after a switch nothing there can be reused;
    // clearing both flags forces a full repaint.
    mode_ = display.mode;
    text_drawn_ = false;
    graphics_drawn_ = false;
  }
  if (mode_ == ScreenMode::Text80x25) {
    // Kept as a copy because reblink composes again later without a Display.
    wanted_text_ = *display.text;
    return compose_text(phase);
  }
  RowSpan rows = display.changed_rows;
  // The pixels hold final colours, not colour numbers, so a changed palette touches every row,
  // even when the page reports none changed.
  if (!graphics_drawn_ || display.palette != shown_palette_) rows = RowSpan{0, kGraphicsHeight - 1};
  rows.first = std::max(rows.first, 0);
  rows.last = std::min(rows.last, kGraphicsHeight - 1);
  const auto colours = colours_of(display.palette, order_);
  const GraphicsPage& page = *display.visible_page;
  for (int y = rows.first; y <= rows.last; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kGraphicsWidth;
    // The mask keeps the index within the 16 colours, whatever the page's byte holds.
    for (std::size_t x = start; x < start + kGraphicsWidth; ++x)
      pixels_[x] = colours[page[x] & 0x0F];
  }
  FrameChange change;
  change.rows = rows;
  change.bars_changed = bars_adapter_value_ != 0;  // graphics has black bars
  change.shows_anew = !rows.empty() || change.bars_changed || !graphics_drawn_;
  shown_palette_ = display.palette;
  graphics_drawn_ = true;
  bars_adapter_value_ = 0;
  return change;
}

// Composes the kept text again with a new phase, so only blinking cells and the cursor can differ.
// In graphics, or before any text is drawn, it returns an empty change.
FrameChange PictureFrame::reblink(BlinkPhase phase) {
  if (mode_ != ScreenMode::Text80x25 || !text_drawn_) return FrameChange{};
  return compose_text(phase);
}

// Tells the caller how often reblink is worth calling; none means the picture holds no blinking
// part. A visible cursor decides the period even when cells blink too.
std::optional<std::chrono::milliseconds> PictureFrame::blink_half_period() const {
  if (mode_ != ScreenMode::Text80x25 || !text_drawn_) return std::nullopt;
  if (shows_cursor(wanted_text_)) return kCursorHalfPeriod;
  if (has_blinking_cells_) return kCellBlinkHalfPeriod;
  return std::nullopt;
}

// Repaints only the cells that differ between the wanted text and the one last painted, and
// reports the picture rows they span. The shown_ fields must describe what pixels_ holds, or a
// stale cell would be skipped.
FrameChange PictureFrame::compose_text(BlinkPhase phase) {
  const bool cursor_on = shows_cursor(wanted_text_) && phase.cursor == Phase::kOn;
  has_blinking_cells_ = has_blinking_cells(wanted_text_);
  const bool cursor_changed = cursor_on != shown_cursor_on_ ||
                              cursor_place(wanted_text_) != cursor_place(shown_text_) ||
                              wanted_text_.cursor_first_line != shown_text_.cursor_first_line ||
                              wanted_text_.cursor_last_line != shown_text_.cursor_last_line;
  // Start values that any repainted row replaces; last staying at -1 means that no cell was
  // painted.
  int first = kRows;
  int last = -1;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = wanted_text_.at(row, column);
      // When the cursor moves, two cells need paint: the old one to erase it and the new one to
      // draw it. Moving from column 5 to 6 repaints column 5 without the cursor and column 6 with
      // it.
      const bool new_cursor = cursor_on && cursor_place(wanted_text_) == std::pair{row, column};
      const bool old_cursor =
          shown_cursor_on_ && cursor_place(shown_text_) == std::pair{row, column};
      const bool repaint = !text_drawn_ || cell != shown_text_.at(row, column) ||
                           (blinks(cell.attribute) && phase.cells != shown_cells_) ||
                           (cursor_changed && (new_cursor || old_cursor));
      if (!repaint) continue;
      paint_cell(row, column, cell, phase.cells, new_cursor);
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  const std::uint8_t bars = standard_adapter_value(wanted_text_.border);
  FrameChange change;
  // Text rows count from 1, picture rows from 0, both ends included: text rows 2 to 3 give picture
  // rows 14 to 41.
  if (last >= 0) change.rows = RowSpan{(first - 1) * kGlyphHeight, last * kGlyphHeight - 1};
  change.bars_changed = bars != bars_adapter_value_;
  change.shows_anew = last >= 0 || change.bars_changed || !text_drawn_;
  // Updated only after the loop and the change above, which still compare against the previous
  // picture.
  shown_text_ = wanted_text_;
  shown_cursor_on_ = cursor_on;
  shown_cells_ = phase.cells;
  text_drawn_ = true;
  bars_adapter_value_ = bars;
  return change;
}

void PictureFrame::paint_cell(int row, int column, const Cell& cell, Phase cells,
                              bool with_cursor) {
  const auto& colours = text_colours(order_);
  const std::uint32_t foreground = colours[static_cast<std::size_t>(foreground_of(cell.attribute))];
  const std::uint32_t background = colours[static_cast<std::size_t>(background_of(cell.attribute))];
  // In the off phase a blinking cell shows its background alone.
  const bool glyph_shown = !blinks(cell.attribute) || cells == Phase::kOn;
  const Glyph& glyph = cp437_glyphs()[cell.character];
  const int first_line = wanted_text_.cursor_first_line;
  const int last_line = wanted_text_.cursor_last_line;
  for (int line = 0; line < kGlyphHeight; ++line) {
    // Cursor lines are solid foreground and take precedence over the glyph, so the cursor stays
    // visible on a cell whose character is blinked off.
    const bool cursor_line = with_cursor && line >= first_line && line <= last_line;
    const unsigned bits = cursor_line   ? 0xFFu
                          : glyph_shown ? glyph[static_cast<std::size_t>(line)]
                                        : 0u;
    std::uint32_t* pixel =
        &pixels_[static_cast<std::size_t>((row - 1) * kGlyphHeight + line) * kGraphicsWidth +
                 static_cast<std::size_t>((column - 1) * kGlyphWidth)];
    // The highest bit is the leftmost pixel: bits of 0xC0 colour x = 0 and 1 in the foreground,
    // the rest in the background.
    for (int x = 0; x < kGlyphWidth; ++x)
      pixel[x] = (bits & (0x80u >> x)) != 0 ? foreground : background;
  }
}

}  // namespace console::picture
