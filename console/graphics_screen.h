// SPDX-License-Identifier: GPL-2.0-or-later
// The EGA-class graphics screen as a value: two pages of 640x350 colour numbers, the active
// page (where drawing, text and clearing go) and the visible one, the palette, the last
// point of the drawing operations, and which pixel rows changed since the last present.
//
// Invariants: every pixel holds 0..15; both page numbers are 0 or 1; the palette holds
// 6-bit values. No operation writes outside a page: lines are clipped, a picture that does
// not lie wholly on the screen (or whose buffer is shorter than its header says) is refused
// with DeviceError{5} before any pixel changes, as is a colour or page number out of range.
// get_picture() gives the picture layout that put_picture() draws back, pixel for pixel.
// page_text() holds the characters paint_cell() wrote on a page and that still stand there:
// scrolled with the area, copied with the page, gone with a clear or under a picture.
// take_changed_rows() covers every row of the visible page that changed since the previous
// call, and everything after a change of visible page or palette (a setting that changes
// nothing changes no row).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console/display.h"

namespace console {

// Along a line, pixel k is drawn when bit 15 - (k mod 16) is set; every line starts at bit 15.
using LineStyle = std::uint16_t;
inline constexpr LineStyle kSolidLine = 0xFFFF;

enum class PutAction { Pset };

inline constexpr int kGraphicsPages = 2;
inline constexpr int kGraphicsColours = 16;
// The scroll area (rows 1..24 of 8x14 cells) in pixel rows.
inline constexpr int kScrollAreaPixelRows = 24 * 14;

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The standard 16-colour palette as adapter values rgbRGB.
inline constexpr Palette kStandardPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                             0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// A single-precision coordinate as a whole pixel: to the nearest, halves to the even
// neighbour. Values far off the screen are held at +-1048576 (NaN gives 0), so that a line
// to them stays a line of bounded length.
int to_pixel(float coordinate);

class GraphicsScreen {
 public:
  GraphicsScreen();

  // --- pages and palette ---
  int active_page() const { return active_; }
  int visible_page() const { return visible_; }
  void set_pages(int active, int visible);  // error 5 unless both are 0 or 1
  const GraphicsPage& page(int number) const { return pages_[number]; }
  const PageText& page_text(int number) const { return texts_[number]; }
  const Palette& palette() const { return palette_; }
  // Both pages to colour 0, the standard palette, the last point at (0, 0).
  void reset();
  void set_background(int display_colour);  // colour number 0 shows as 0..63; else error 5
  void copy_page(int source, int destination);
  void clear_active_page();

  // --- drawing on the active page ---
  void set_pixel(int x, int y, int colour);  // off the screen: nothing drawn, no error
  int get_pixel(int x, int y) const;         // -1 off the screen
  void draw_line(int x1, int y1, int x2, int y2, int colour, LineStyle style = kSolidLine) {
    check_colour(colour);
    draw_valid_line(x1, y1, x2, y2, colour, style);
  }
  void draw_line_to(int x, int y, int colour) {
    draw_line(last_point_.x, last_point_.y, x, y, colour, kSolidLine);
  }
  PixelPoint last_point() const { return last_point_; }
  void put_picture(int x, int y, std::span<const std::uint8_t> picture,
                   PutAction action = PutAction::Pset);
  // The width x height pixels of the active page from (x, y) in the picture layout, padding
  // bits 0; error 5 unless the rectangle lies wholly on the screen.
  std::vector<std::uint8_t> get_picture(int x, int y, int width, int height) const;

  // --- the text grid on the active page ---
  // The 8x14 cell at row 1..25, column 1..80: the glyph in the colour, the rest colour 0.
  void paint_cell(int row, int column, std::uint8_t character, int colour);
  // Pixel rows 0..335 up by one cell row; the freed bottom cell row takes colour 0.
  void scroll_area();

  // --- presenting ---
  RowSpan take_changed_rows();

 private:
  // The check in line and the drawing behind a call that cannot throw: a caller that traps
  // errors then needs no exception frame per line. (In the browser each such frame is a
  // trip through JavaScript, and a curve draws a line per pixel column.)
  static void check_colour(int colour) {
    if (colour < 0 || colour >= kGraphicsColours) refuse_colour();
  }
  [[noreturn]] static void refuse_colour();
  void draw_valid_line(int x1, int y1, int x2, int y2, int colour, LineStyle style) noexcept;
  void changed(int page, int first_row, int last_row);
  static std::array<PageText, kGraphicsPages> blank_texts();
  void blank_text(int page, int first_row, int last_row, int first_column, int last_column);

  std::array<GraphicsPage, kGraphicsPages> pages_{};
  std::array<PageText, kGraphicsPages> texts_ = blank_texts();
  int active_ = 0;
  int visible_ = 0;
  Palette palette_ = kStandardPalette;
  PixelPoint last_point_;
  std::array<RowSpan, kGraphicsPages> changed_rows_{};
  bool everything_changed_ = true;
};

}  // namespace console
