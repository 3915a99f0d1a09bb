// SPDX-License-Identifier: GPL-2.0-or-later
// The known pictures of the window demo, shared by the demo that shows them and the
// screenshot check that compares them pixel by pixel.
//
// Invariants: no blinking cells and no cursor in the text screen; every graphics pixel
// differs in colour from its four neighbours, so a blurred or shifted picture fails.
#pragma once

#include "console/display.h"
#include "console/screen_state.h"

namespace demo {

inline console::GraphicsPage graphics_page() {
  console::GraphicsPage page{};
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)] =
          static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    }
  }
  return page;
}

inline console::Palette standard_palette() {
  return {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
}

inline constexpr int kBorder = 4;  // red

inline console::ScreenState text_screen() {
  console::ScreenState screen;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      auto& cell = screen.at(row, column);
      cell.character = static_cast<std::uint8_t>((row * console::kColumns + column) % 256);
      cell.attribute =
          static_cast<std::uint8_t>((((row + column) % 8) << 4) | ((row * 3 + column) % 16));
    }
  }
  screen.cursor_visible = false;
  screen.border = kBorder;
  return screen;
}

}  // namespace demo
