// SPDX-License-Identifier: GPL-2.0-or-later
// Any picture buffer at any place, and any line, are safe on the graphics screen: a picture
// is drawn exactly when its header's rectangle lies on the screen and the buffer holds all
// of its rows, and is refused with error 5 otherwise (never read past its end); lines
// never write outside the page and leave their end as the last point.
// Input: x and y of the picture (2 bytes each, little-endian, signed), then the buffer;
// the first 8 bytes also give a line's ends and the byte after them its style's high half.
#include "console/graphics_screen.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "console/errors.h"

namespace {

using console::GraphicsScreen;

int signed16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto screen = std::make_unique<GraphicsScreen>();
  if (size < 4) return 0;
  const int x = signed16(data);
  const int y = signed16(data + 2);
  // The buffer in a block of its own, so that a read past its end is seen.
  const std::size_t length = size - 4;
  auto buffer = std::make_unique<std::uint8_t[]>(length == 0 ? 1 : length);
  for (std::size_t i = 0; i < length; ++i) buffer[i] = data[4 + i];
  const std::span<const std::uint8_t> picture(buffer.get(), length);

  bool drawn = true;
  try {
    screen->put_picture(x, y, picture);
  } catch (const console::DeviceError& error) {
    if (error.number != 5) fail("a picture refused with another error than 5");
    drawn = false;
  }
  if (length >= 4) {
    const long width = picture[0] | (picture[1] << 8);
    const long height = picture[2] | (picture[3] << 8);
    const std::size_t needed = 4 + static_cast<std::size_t>(height) * 4 * ((width + 7) / 8);
    const bool fits = x >= 0 && y >= 0 && x + width <= console::kGraphicsWidth &&
                      y + height <= console::kGraphicsHeight && x < console::kGraphicsWidth &&
                      y < console::kGraphicsHeight && length >= needed;
    if (drawn != fits) fail("a picture drawn or refused against its rectangle and length");
  } else if (drawn) {
    fail("a buffer without a whole header drawn");
  }

  if (size >= 9) {
    const int x2 = signed16(data + 4);
    const int y2 = signed16(data + 6);
    const auto style = static_cast<console::LineStyle>((data[8] << 8) | 0xFF);
    screen->draw_line(x, y, x2, y2, data[8] & 15, style);
    if (!(screen->last_point() == console::PixelPoint{x2, y2})) fail("the line's end not kept");
  }
  return 0;
}
