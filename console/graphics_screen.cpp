// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/errors.h"
#include "console/glyphs.h"

namespace console {

namespace {

// Paints pixels, lines, pictures and character cells into the active page's array and records what
// a presenter must copy again. Where arguments are checked, that happens before any state changes,
// so a refused call leaves the screen as it was. Drawing methods pass the rows they touch to
// changed(), which widens that page's span, while a new palette or visible page sets
// everything_changed_ instead; take_changed_rows() hands the record over and empties it. Painted
// characters are tracked beside the pixels in texts_, so copying, clearing, scrolling and pictures
// update both.
constexpr int kFarOff = 1 << 20;
constexpr int kPictureHeader = 4;

[[noreturn]] void refuse() { throw DeviceError{error::kIllegalFunctionCall}; }

bool on_screen(int x, int y) {
  return x >= 0 && x < kGraphicsWidth && y >= 0 && y < kGraphicsHeight;
}

void check_page(int page) {
  if (page < 0 || page >= kGraphicsPages) refuse();
}

// The steps of one line from (x, y), the start with the smaller x. Along the major axis
// every pixel once; the minor coordinate steps when the true line is at least half a pixel
// past it. Compiled apart for each axis, and without the screen test for a line that lies
// wholly on the screen.
template <bool kShallow, bool kClip>
void walk_line(std::uint8_t* page, int x, int y, long long dx, long long dy, int step_y,
               std::uint8_t colour, LineStyle style) {
  const long long steps = kShallow ? dx : dy;
  const long long along = 2 * steps;
  const long long across = 2 * (kShallow ? dy : dx);
  // The error term is scaled by twice the major length, which keeps the half-pixel test in whole
  // numbers. For dx = 4, dy = 1 it starts at 2 - 4 = -2 and reaches 0 at k = 1, so y steps after
  // the second pixel: (0,0), (1,0), (2,1), (3,1), (4,1).
  long long error = across - steps;
  const bool solid = style == kSolidLine;
  unsigned bit = 15;
  for (long long k = 0; k <= steps; ++k) {
    if ((solid || ((style >> bit) & 1u) != 0) && (!kClip || on_screen(x, y))) {
      page[y * kGraphicsWidth + x] = colour;
    }
    // The style advances for skipped and clipped pixels too, so clipping never shifts the pattern;
    // after bit 0 the mask wraps round to 15.
    bit = (bit - 1) & 15u;
    if (error >= 0) {
      if constexpr (kShallow) {
        y += step_y;
      } else {
        ++x;
      }
      error -= along;
    }
    error += across;
    if constexpr (kShallow) {
      ++x;
    } else {
      y += step_y;
    }
  }
}

}  // namespace

int to_pixel(float coordinate) {
  // NaN must go first: clamp would let it through, and converting it to int is undefined.
  // Otherwise 2.5 gives 2 and 3.5 gives 4.
  if (std::isnan(coordinate)) return 0;
  const float clamped =
      std::clamp(coordinate, static_cast<float>(-kFarOff), static_cast<float>(kFarOff));
  return static_cast<int>(std::nearbyint(clamped));  // the default mode: halves to even
}

GraphicsScreen::GraphicsScreen() = default;

void GraphicsScreen::set_pages(int active, int visible) {
  check_page(active);
  check_page(visible);
  active_ = active;
  // Only the visible page matters here, since moving the active page alters nothing on display.
  if (visible != visible_) everything_changed_ = true;
  visible_ = visible;
}

void GraphicsScreen::reset() {
  for (auto& page : pages_) page.fill(0);
  texts_ = blank_texts();
  palette_ = kStandardPalette;
  last_point_ = {};
  everything_changed_ = true;
}

void GraphicsScreen::set_background(int display_colour) {
  if (display_colour < 0 || display_colour > 63) refuse();
  if (palette_[0] == display_colour) return;
  palette_[0] = static_cast<std::uint8_t>(display_colour);
  everything_changed_ = true;
}

void GraphicsScreen::copy_page(int source, int destination) {
  check_page(source);
  check_page(destination);
  if (source == destination) return;
  pages_[destination] = pages_[source];
  texts_[destination] = texts_[source];
  changed(destination, 0, kGraphicsHeight - 1);
}

void GraphicsScreen::clear_active_page() {
  pages_[active_].fill(0);
  blank_text(active_, 1, kRows, 1, kColumns);
  changed(active_, 0, kGraphicsHeight - 1);
}

void GraphicsScreen::set_pixel(int x, int y, int colour) {
  check_colour(colour);
  // Set before the screen test, so a later draw_line_to() can start from a point off the screen.
  last_point_ = {x, y};
  if (!on_screen(x, y)) return;
  pages_[active_][y * kGraphicsWidth + x] = static_cast<std::uint8_t>(colour);
  changed(active_, y, y);
}

int GraphicsScreen::get_pixel(int x, int y) const {
  if (!on_screen(x, y)) return -1;
  return pages_[active_][y * kGraphicsWidth + x];
}

void GraphicsScreen::refuse_colour() { refuse(); }

void GraphicsScreen::draw_valid_line(int x1, int y1, int x2, int y2, int colour,
                                     LineStyle style) noexcept {
  // Must precede the swap below, which may exchange the ends; the last point is the end the caller
  // named second.
  last_point_ = {x2, y2};
  // Drawn from the end with the smaller x, so that the style starts there.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  // Drops a line whose bounding box misses the screen, before walking any of its steps.
  if (x2 < 0 || x1 >= kGraphicsWidth || bottom < 0 || top >= kGraphicsHeight) return;

  std::uint8_t* page = pages_[active_].data();
  const auto value = static_cast<std::uint8_t>(colour);
  // Widened before subtracting, because the difference of two ints may not fit in an int.
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = std::llabs(static_cast<long long>(y2) - y1);
  const int step_y = y2 < y1 ? -1 : 1;
  // The screen is a rectangle, so a line with both ends on it never leaves it and needs no test
  // per pixel.
  const bool inside = on_screen(x1, y1) && on_screen(x2, y2);
  if (dx >= dy) {
    if (inside) {
      walk_line<true, false>(page, x1, y1, dx, dy, step_y, value, style);
    } else {
      walk_line<true, true>(page, x1, y1, dx, dy, step_y, value, style);
    }
  } else if (inside) {
    walk_line<false, false>(page, x1, y1, dx, dy, step_y, value, style);
  } else {
    walk_line<false, true>(page, x1, y1, dx, dy, step_y, value, style);
  }
  changed(active_, std::max(top, 0), std::min(bottom, kGraphicsHeight - 1));
}

void GraphicsScreen::put_picture(int x, int y, std::span<const std::uint8_t> picture,
                                 PutAction /*action: Pset is the only one*/) {
  // This check also keeps the unsigned subtraction in the length test below from wrapping round.
  if (picture.size() < kPictureHeader) refuse();
  const int width = picture[0] | (picture[1] << 8);
  const int height = picture[2] | (picture[3] << 8);
  // Each row holds four bit planes one after another, each padded to whole bytes. A width of 10
  // gives block = 2 and row_bytes = 8, so 3 rows need 24 bytes after the header.
  const std::size_t block = (static_cast<std::size_t>(width) + 7) / 8;
  const std::size_t row_bytes = 4 * block;
  if (picture.size() - kPictureHeader < row_bytes * static_cast<std::size_t>(height)) refuse();
  // Subtracting the size, rather than adding it to x or y, cannot overflow; a picture wider than
  // the screen makes the limit negative and is refused.
  if (x < 0 || y < 0 || x > kGraphicsWidth - width || y > kGraphicsHeight - height) refuse();
  // Catches an empty picture at x = 640 or y = 350, which passes the test above.
  if (x >= kGraphicsWidth || y >= kGraphicsHeight) refuse();

  GraphicsPage& page = pages_[active_];
  const std::uint8_t* row = picture.data() + kPictureHeader;
  for (int r = 0; r < height; ++r, row += row_bytes) {
    std::uint8_t* out = page.data() + (y + r) * kGraphicsWidth + x;
    for (int i = 0; i < width; ++i) {
      const std::size_t byte = static_cast<std::size_t>(i) / 8;
      const unsigned mask = 0x80u >> (i % 8);
      unsigned colour = 0;
      // Plane n supplies bit n of the colour: bits set in planes 1 and 3 give 2 + 8 = 10.
      for (unsigned plane = 0; plane < 4; ++plane) {
        if ((row[plane * block + byte] & mask) != 0) colour |= 1u << plane;
      }
      out[i] = static_cast<std::uint8_t>(colour);
    }
  }
  // An empty picture must skip this: with height 0 at y = 20, the division would still select cell
  // row 2 and blank its characters.
  if (height > 0 && width > 0) {
    changed(active_, y, y + height - 1);
    // The cells the picture reaches into no longer read as their characters.
    blank_text(active_, y / kGlyphHeight + 1, (y + height - 1) / kGlyphHeight + 1,
               x / kGlyphWidth + 1, (x + width - 1) / kGlyphWidth + 1);
  }
}

std::vector<std::uint8_t> GraphicsScreen::get_picture(int x, int y, int width, int height) const {
  if (width < 0 || height < 0 || x < 0 || y < 0) refuse();
  if (x > kGraphicsWidth - width || y > kGraphicsHeight - height) refuse();
  if (x >= kGraphicsWidth || y >= kGraphicsHeight) refuse();  // as put_picture() would

  const std::size_t block = (static_cast<std::size_t>(width) + 7) / 8;
  const std::size_t row_bytes = 4 * block;
  // The vector starts zeroed, so the loop only has to set bits and the padding stays 0.
  std::vector<std::uint8_t> picture(kPictureHeader + row_bytes * static_cast<std::size_t>(height));
  picture[0] = static_cast<std::uint8_t>(width & 0xFF);
  picture[1] = static_cast<std::uint8_t>(width >> 8);
  picture[2] = static_cast<std::uint8_t>(height & 0xFF);
  picture[3] = static_cast<std::uint8_t>(height >> 8);
  const GraphicsPage& page = pages_[active_];
  std::uint8_t* row = picture.data() + kPictureHeader;
  for (int r = 0; r < height; ++r, row += row_bytes) {
    const std::uint8_t* in = page.data() + (y + r) * kGraphicsWidth + x;
    for (int i = 0; i < width; ++i) {
      const std::size_t byte = static_cast<std::size_t>(i) / 8;
      const auto mask = static_cast<std::uint8_t>(0x80u >> (i % 8));
      for (unsigned plane = 0; plane < 4; ++plane) {
        if (((in[i] >> plane) & 1u) != 0) row[plane * block + byte] |= mask;
      }
    }
  }
  return picture;
}

void GraphicsScreen::paint_cell(int row, int column, std::uint8_t character, int colour) {
  texts_[active_][row - 1][column - 1] = character;
  const Glyph& glyph = cp437_glyphs()[character];
  const auto ink = static_cast<std::uint8_t>(colour & 15);
  const int top = (row - 1) * kGlyphHeight;
  std::uint8_t* out = pages_[active_].data() + top * kGraphicsWidth + (column - 1) * kGlyphWidth;
  for (int line = 0; line < kGlyphHeight; ++line, out += kGraphicsWidth) {
    // The cell is opaque: pixels outside the glyph are overwritten with 0, so no earlier character
    // shows through.
    for (int i = 0; i < kGlyphWidth; ++i) out[i] = (glyph[line] & (0x80u >> i)) != 0 ? ink : 0;
  }
  changed(active_, top, top + kGlyphHeight - 1);
}

void GraphicsScreen::scroll_area() {
  std::uint8_t* data = pages_[active_].data();
  constexpr int kMoved = kScrollAreaPixelRows - kGlyphHeight;
  // Source and destination overlap, hence memmove. Pixel rows 14 to 335 land on 0 to 321, rows 322
  // to 335 are cleared, and rows from 336 down stay put.
  std::memmove(data, data + kGlyphHeight * kGraphicsWidth,
               static_cast<std::size_t>(kMoved) * kGraphicsWidth);
  std::memset(data + kMoved * kGraphicsWidth, 0,
              static_cast<std::size_t>(kGlyphHeight) * kGraphicsWidth);
  changed(active_, 0, kScrollAreaPixelRows - 1);
  PageText& text = texts_[active_];
  // The characters move up with their pixels; copying forwards is sound because each row lands
  // before its source.
  std::move(text.begin() + 1, text.begin() + kScrollAreaRows, text.begin());
  blank_text(active_, kScrollAreaRows, kScrollAreaRows, 1, kColumns);
}

RowSpan GraphicsScreen::take_changed_rows() {
  RowSpan rows = everything_changed_ ? RowSpan{0, kGraphicsHeight - 1} : changed_rows_[visible_];
  everything_changed_ = false;
  // Only the visible page's span is emptied. The hidden page keeps gathering rows, and showing it
  // later reports the full height anyway. Each call consumes the record, so its result must be
  // presented.
  changed_rows_[visible_] = RowSpan{};
  return rows;
}

std::array<PageText, kGraphicsPages> GraphicsScreen::blank_texts() {
  std::array<PageText, kGraphicsPages> texts;
  for (PageText& text : texts) {
    for (auto& row : text) row.fill(' ');
  }
  return texts;
}

void GraphicsScreen::blank_text(int page, int first_row, int last_row, int first_column,
                                int last_column) {
  last_row = std::min(last_row, kRows);
  last_column = std::min(last_column, kColumns);
  for (int row = first_row; row <= last_row; ++row) {
    // Rows and columns count from 1 and both ends are included: columns 3 to 5 fill indices 2 to
    // 4.
    std::fill(texts_[page][row - 1].begin() + (first_column - 1),
              texts_[page][row - 1].begin() + last_column, ' ');
  }
}

void GraphicsScreen::changed(int page, int first_row, int last_row) {
  RowSpan& rows = changed_rows_[page];
  // One span per page is kept, so changes at rows 10 and 200 report 10 to 200, including untouched
  // rows between.
  rows = rows.joined(RowSpan{first_row, last_row});
}

}  // namespace console
