// SPDX-License-Identifier: GPL-2.0-or-later
// pane_picture CAPTURE PPM: a tmux pane of 80x25 captured with its colours, drawn as the PC's
// text screen shows it (8x14 glyphs, the standard palette, no cursor) at twice the size,
// 1280x700, as a binary PPM. A capture that cannot be shown faithfully is refused.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "console/graphics_screen.h"
#include "console/platform/picture_look.h"
#include "tests/e2e/terminal/pane_capture.h"
#include "tests/support/model_page.h"

namespace {

constexpr int kScale = 2;

std::string ppm_of(const console::GraphicsPage& page) {
  const int width = console::kGraphicsWidth * kScale;
  const int height = console::kGraphicsHeight * kScale;
  std::string ppm = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
  ppm.reserve(ppm.size() + static_cast<std::size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto colour =
          page[static_cast<std::size_t>((y / kScale) * console::kGraphicsWidth + x / kScale)];
      const auto rgb =
          console::picture::rgb_of_adapter_value(console::kStandardPalette[colour & 0x0F]);
      ppm += static_cast<char>(rgb.red);
      ppm += static_cast<char>(rgb.green);
      ppm += static_cast<char>(rgb.blue);
    }
  }
  return ppm;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pane_picture CAPTURE PPM\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string capture(std::istreambuf_iterator<char>(in), {});
  if (!in.good() && !in.eof()) {
    std::cerr << "pane_picture: cannot read " << argv[1] << "\n";
    return 1;
  }
  const auto pane = pane_capture::read_pane(capture);
  if (!pane.refusal.empty()) {
    std::cerr << "pane_picture: " << argv[1] << ": " << pane.refusal << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << ppm_of(model_page::text_page(pane.screen));
  out.close();
  if (!out) {
    std::cerr << "pane_picture: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
