#include "morav/dissolve.h"

namespace morav {

console::PixelPoint dissolve_pixel(std::uint32_t value) {
  // Each group of eight values starts at the pixel after the group's first one, so the
  // value that is a multiple of 8 covers the group's first pixel.
  const std::uint32_t index = 8 * ((value - 1) / 8) + value % 8;
  return {static_cast<int>(index % console::kGraphicsWidth),
          static_cast<int>(index / console::kGraphicsWidth)};
}

namespace {

int changed_colour(int old_colour, int colour, DissolveFunction function) {
  return function == DissolveFunction::Xor ? ((old_colour ^ colour) & 15) : colour;
}

}  // namespace

void dissolve(console::TextConsole& console, int colour, DissolveFunction function) {
  visit_dissolve_order([&](console::PixelPoint pixel) {
    const int old_colour =
        function == DissolveFunction::Xor ? console.get_pixel(pixel.x, pixel.y) : 0;
    console.set_pixel(pixel.x, pixel.y, changed_colour(old_colour, colour, function));
  });
}

void dissolve(console::GraphicsScreen& screen, int colour, DissolveFunction function) {
  visit_dissolve_order([&](console::PixelPoint pixel) {
    const int old_colour =
        function == DissolveFunction::Xor ? screen.get_pixel(pixel.x, pixel.y) : 0;
    screen.set_pixel(pixel.x, pixel.y, changed_colour(old_colour, colour, function));
  });
}

}  // namespace morav
