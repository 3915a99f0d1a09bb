// window_shot_check SHOT.ppm graphics|text|drawing1|drawing2|PAGE.pgm X Y WIDTH HEIGHT:
// samples a screenshot of the window at the centre of every model pixel of the picture named,
// which stands in the rect given, and says MATCH, or how many pixels differ and the first of
// them. The demo's known pictures: in text mode the bars beside the picture must show the
// border colour; the drawings are made again here by the console on the scripted platform, up
// to the stage named. A name ending in ".pgm" is a model page file (tests/window/model_page.h)
// that a program's own test tool wrote.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/platform/scripted.h"
#include "tests/window/demo_drawing.h"
#include "tests/window/demo_pictures.h"
#include "tests/window/model_page.h"

namespace {

// The 16 standard colours as the display shows them.
constexpr unsigned kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  unsigned at(int x, int y) const {
    const auto place = static_cast<std::size_t>((y * width + x) * 3);
    return (unsigned{rgb[place]} << 16) | (unsigned{rgb[place + 1]} << 8) | rgb[place + 2];
  }
};

bool read_ppm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  auto number = [&in] {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    int value = 0;
    in >> value;
    return value;
  };
  image.width = number();
  image.height = number();
  const int maximum = number();
  in.get();
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return false;
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return image.rgb.size() >= static_cast<std::size_t>(image.width) * image.height * 3;
}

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
  Image image;
  if (!read_ppm(argv[1], image)) {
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
  const double left = std::stod(argv[3]);
  const double top = std::stod(argv[4]);
  const double width = std::stod(argv[5]);
  const double height = std::stod(argv[6]);
  long wrong = 0;
  std::string first;
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      const int px = static_cast<int>(left + (x + 0.5) * width / console::kGraphicsWidth);
      const int py = static_cast<int>(top + (y + 0.5) * height / console::kGraphicsHeight);
      if (px >= image.width || py >= image.height) {
        std::printf("SMALL shot %dx%d\n", image.width, image.height);
        return 1;
      }
      const unsigned got = image.at(px, py);
      const unsigned want = kColours[colour_at(picture, x, y)];
      if (got == want) continue;
      if (wrong++ == 0) {
        char line[120];
        std::snprintf(line, sizeof line, "first at model (%d,%d), shot (%d,%d): %06X, not %06X", x,
                      y, px, py, got, want);
        first = line;
      }
    }
  }
  if (text && left >= 1) {
    const unsigned bar = image.at(static_cast<int>(left / 2), static_cast<int>(top + height / 2));
    if (bar != kColours[demo::kBorder]) {
      std::printf("BORDER %06X, not %06X\n", bar, kColours[demo::kBorder]);
      return 1;
    }
  }
  if (wrong == 0) {
    std::printf("MATCH\n");
    return 0;
  }
  std::printf("MISMATCH %ld pixels; %s\n", wrong, first.c_str());
  return 1;
}
