// SPDX-License-Identifier: GPL-2.0-or-later
// window_shot_check SHOT.ppm graphics|text|drawing1|drawing2|PAGE.pgm X Y WIDTH HEIGHT:
// samples a screenshot of the window at the centre of every model pixel of the picture named,
// which stands in the rect given, and says MATCH, or how many pixels differ and the first of
// them. The demo's known pictures: in text mode the bars beside the picture must show the
// border colour; the drawings are made again here by the console on the scripted platform, up
// to the stage named. A name ending in ".pgm" is a model page file (tests/support/model_page.h)
// that a program's own test tool wrote.
#include <cstdio>
#include <string>

#include "console/platform/scripted/scripted.h"
#include "tests/support/model_page.h"
#include "tests/support/screenshot.h"
#include "tests/window/demo_drawing.h"
#include "tests/window/demo_pictures.h"

namespace {

using screenshot::kColours;

enum class Picture { Graphics, Text, Drawing1, Drawing2, PageFile };

console::GraphicsPage page_file;

console::GraphicsPage drawn_page(int stages) {
  console::ScriptedPlatform platform;
  console::TextConsole console(platform, "demo");
  for (int stage = 1; stage <= stages; ++stage) demo::draw_stage(console, stage);
  return console.graphics().page(console.graphics().visible_page());
}

int colour_at(Picture picture, int x, int y) {
  if (picture == Picture::PageFile)
    return page_file[static_cast<std::size_t>(y * console::kGraphicsWidth + x)];
  if (picture == Picture::Drawing1 || picture == Picture::Drawing2) {
    static const auto first = drawn_page(1);
    static const auto second = drawn_page(2);
    const auto& page = picture == Picture::Drawing1 ? first : second;
    return page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)];
  }
  if (picture == Picture::Graphics) {
    static const auto page = demo::graphics_page();
    return page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)];
  }
  static const auto screen = demo::text_screen();
  return model_page::text_colour_at(screen, x, y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: window_shot_check SHOT.ppm graphics|text|drawing1|drawing2|PAGE.pgm X Y "
                 "WIDTH HEIGHT\n");
    return 2;
  }
  screenshot::Image image;
  if (!screenshot::read_ppm(argv[1], image)) {
    std::printf("UNREADABLE %s\n", argv[1]);
    return 1;
  }
  const std::string name = argv[2];
  const bool from_file = name.size() > 4 && name.ends_with(".pgm");
  if (from_file && !model_page::read_page(name, page_file)) {
    std::printf("UNREADABLE %s\n", name.c_str());
    return 1;
  }
  const Picture picture = from_file            ? Picture::PageFile
                          : name == "text"     ? Picture::Text
                          : name == "drawing1" ? Picture::Drawing1
                          : name == "drawing2" ? Picture::Drawing2
                                               : Picture::Graphics;
  const bool text = picture == Picture::Text;
  const screenshot::Rect rect{std::stod(argv[3]), std::stod(argv[4]), std::stod(argv[5]),
                              std::stod(argv[6])};
  if (!screenshot::holds(image, rect)) {
    std::printf("SMALL shot %dx%d\n", image.width, image.height);
    return 1;
  }
  const screenshot::Verdict verdict = screenshot::check_page(
      image, rect, [picture](int x, int y) { return colour_at(picture, x, y); }, 0);
  if (text && rect.left >= 1) {
    const unsigned bar =
        image.at(static_cast<int>(rect.left / 2), static_cast<int>(rect.top + rect.height / 2));
    if (bar != kColours[demo::kBorder]) {
      std::printf("BORDER %06X, not %06X\n", bar, kColours[demo::kBorder]);
      return 1;
    }
  }
  if (verdict.wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld pixels; %s\n", verdict.wrong, verdict.first.c_str());
  return 1;
}
