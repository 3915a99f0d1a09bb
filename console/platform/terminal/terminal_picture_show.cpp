// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_picture_show.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/glyphs.h"
#include "console/platform/terminal/terminal_look.h"

namespace console::terminal {
namespace {

// Keeps its own copy of the page, grid text and palette, and turns what changed since the last
// update into the bytes that redraw it, as sixel, kitty images or coloured characters. take()
// gathers changed rows in pending_ and update() spends them, so several takes may come before one
// update. everything_ overrides the pending rows after a palette change, a new place or
// invalidate(). The functions only build strings; the caller writes them out.
constexpr int kSixelBand = 6;

// Takes 0-based positions, while the escape sequence counts from 1: (0, 0) gives row 1, column 1.
std::string cursor_to(int line, int column) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", line + 1, column + 1);
  return text;
}

}  // namespace

// The zero checks come before the divisions they protect. Division rounds down, so 1283 pixels
// over 160 columns is a cell 8 wide. With no result, update_picture falls back on the cell from
// the settings.
std::optional<CellSize> cell_of_pixels(const TerminalSize& size) {
  if (size.pixel_width <= 0 || size.pixel_height <= 0 || size.lines <= 0 || size.columns <= 0 ||
      size.pixel_width > kLargestTextArea || size.pixel_height > kLargestTextArea)
    return std::nullopt;
  const CellSize cell{size.pixel_width / size.columns, size.pixel_height / size.lines};
  if (cell.width < 1 || cell.height < 1 || cell.width > kLargestCell || cell.height > kLargestCell)
    return std::nullopt;
  return cell;
}

// With 30 lines of 16 pixels, 29 * 16 - 5 = 459 rows are usable; rounding up to whole sixels adds
// at most 5, reaching 464, where the last line starts.
PicturePlace sixel_place(const TerminalSize& size, CellSize cell) {
  // The lowest pixel row a band may paint is above the last line, the band rounded up to
  // whole sixels.
  return place_picture(size.lines, size.columns, cell,
                       (size.lines - 1) * cell.height - (kSixelBand - 1));
}

PictureShow::PictureShow(const PictureSettings& settings)
    : settings_(settings), glyph_characters_(shown_characters(settings.unicode)) {}

void PictureShow::take(const Display& display) {
  if (display.mode != ScreenMode::Graphics640x350 || display.visible_page == nullptr) return;
  text_ = *display.text;
  if (display.palette != palette_) {
    palette_ = display.palette;
    everything_ = true;
  }
  const RowSpan rows = display.changed_rows;
  if (!rows.empty()) {
    // Spans include their last row, hence the + 1. Only these rows are copied, so page_ stays
    // right only if changed_rows covers every difference.
    const auto first = static_cast<std::size_t>(rows.first) * kGraphicsWidth;
    const auto end = static_cast<std::size_t>(rows.last + 1) * kGraphicsWidth;
    std::copy(display.visible_page->begin() + static_cast<std::ptrdiff_t>(first),
              display.visible_page->begin() + static_cast<std::ptrdiff_t>(end),
              page_.begin() + static_cast<std::ptrdiff_t>(first));
  }
  // The join is a single span: 10..12 and then 200..210 leave 10..210 pending.
  pending_ = pending_.joined(rows);
}

void PictureShow::invalidate() {
  everything_ = true;
  // An empty shown_cells_ never matches the cell count, so the next character update that fits
  // repaints in full, even if one that drew nothing came between.
  shown_cells_.clear();
}

std::string PictureShow::update(const TerminalSize& size) {
  std::string bytes =
      settings_.way == PictureWay::kText ? update_characters(size) : update_picture(size);
  // Reset only after the chosen way has read both.
  pending_ = {};
  everything_ = false;
  return bytes;
}

std::string PictureShow::update_picture(const TerminalSize& size) {
  const CellSize cell = cell_of_pixels(size).value_or(settings_.cell);
  const PicturePlace place = settings_.way == PictureWay::kSixel
                                 ? sixel_place(size, cell)
                                 : place_picture(size.lines, size.columns, cell);
  if (place.empty()) return "";
  if (place != place_) everything_ = true;
  place_ = place;
  const RowSpan rows =
      everything_ ? RowSpan{0, place.height - 1} : picture_rows_of(place, pending_);
  if (rows.empty()) return "";
  scale_page(page_, place, rows, picture_);
  const RowSpan band = band_of(rows, cell);
  const Colours colours = colours_of(palette_);
  std::string bytes;
  const int first_line = band.first / cell.height;
  const int last_line = band.last / cell.height;
  if (settings_.way == PictureWay::kSixel) {
    bytes += cursor_to(place.top + first_line, place.left);
    bytes += sixel_of(picture_, band, colours);
    return bytes;
  }
  // One kitty image per cell line, so that a change sends again only the lines it touches.
  for (int line = first_line; line <= last_line; ++line) {
    // The strip covers its whole cell line, even past the band's end, because sending an id again
    // replaces that entire image. Only the picture's bottom cuts it short.
    const RowSpan strip{line * cell.height, std::min(place.height, (line + 1) * cell.height) - 1};
    bytes += cursor_to(place.top + line, place.left);
    kitty_.append(bytes, picture_, strip, colours, 1 + line);
  }
  return bytes;
}

std::string PictureShow::update_characters(const TerminalSize& size) {
  if (!place_screen(size.lines, size.columns).fits) return "";
  // As large as the terminal holds, centred as the text screen is.
  const int scale = character_scale(size.lines, size.columns);
  const int width = kColumns * scale;
  const int height = kRows * scale;
  const int top = (size.lines - height) / 2;
  const int left = (size.columns - width) / 2;
  const auto count = static_cast<std::size_t>(width * height);
  // a new scale is a new count of cells
  const bool all = everything_ || shown_cells_.size() != count;
  if (all) shown_cells_.assign(count, CharacterCell{});
  // Only the lines whose pixels or grid characters changed are worked out again.
  std::array<bool, kRows> changed{};
  for (int line = 0; line < kRows; ++line) {
    const RowSpan pixels{line * kGlyphHeight, (line + 1) * kGlyphHeight - 1};
    const bool drawn =
        !pending_.empty() && pending_.first <= pixels.last && pending_.last >= pixels.first;
    changed[static_cast<std::size_t>(line)] = all || drawn ||
                                              text_.cells[static_cast<std::size_t>(line)] !=
                                                  shown_text_.cells[static_cast<std::size_t>(line)];
  }
  shown_text_ = text_;
  const Colours colours = colours_of(palette_);
  std::string bytes;
  // Starts from the shown cells because only changed lines are recomputed; the rest must survive
  // into the next comparison.
  std::vector<CharacterCell> cells = shown_cells_;
  for (int line = 0; line < kRows; ++line) {
    if (!changed[static_cast<std::size_t>(line)]) continue;
    scaled_character_lines(page_, text_, glyph_characters_, scale, settings_.symbols,
                           RowSpan{line, line}, cells);
    for (int shown = line * scale; shown < (line + 1) * scale; ++shown) {
      const auto begin = cells.begin() + shown * width;
      // Done before the comparison below, so that shown_cells_ records the cells as sent.
      if (!settings_.unicode) {
        // No block symbols: each shows as a space in its lit colour.
        for (auto cell = begin; cell != begin + width; ++cell) {
          if (cell->character == U' ' || !is_block_symbol(cell->character)) continue;
          const std::uint8_t colour = cell->top;
          *cell = CharacterCell{U' ', colour, colour};
        }
      }
      // A changed model line may still give identical cells, which need no bytes. In a full
      // repaint shown_cells_ does not describe the terminal, so nothing is skipped.
      if (!all && std::equal(begin, begin + width, shown_cells_.begin() + shown * width)) continue;
      bytes += cursor_to(top + shown, left);
      bytes += character_line(cells, shown, colours, settings_.depth, width);
    }
  }
  shown_cells_ = std::move(cells);
  return bytes;
}

std::string PictureShow::removal() const { return picture_removal(settings_.way); }

std::string picture_removal(PictureWay way) {
  switch (way) {
    case PictureWay::kKitty: return kitty_delete_all();
    // Erasing the screen erases the sixel pictures on it; the colours first, so that it
    // erases to the terminal's own.
    case PictureWay::kSixel: return "\x1b[0m\x1b[H\x1b[2J";
    case PictureWay::kText: break;
  }
  return "";
}

}  // namespace console::terminal
