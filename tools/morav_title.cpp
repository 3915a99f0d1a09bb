// SPDX-License-Identifier: GPL-2.0-or-later
// morav_title OUTPUT_FOLDER: draws morav's title and writes its two picture files there,
// "morav.lgt" (pixel rows 0-174) and "morav.lgb" (rows 175-349).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/graphics_screen.h"
#include "morav/picture_file.h"
#include "tools/title_art.h"
#include "tools/write_file.h"

namespace {

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The view borrows the vector's bytes without copying them, and its explicit length lets zero
  // bytes through.
  return tools::write_file(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      "morav_title");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: morav_title OUTPUT_FOLDER\n");
    return 2;
  }
  console::GraphicsScreen screen;
  morav::draw_title(screen);
  // Reads the pixels back from the screen's active page, so the drawing must come first.
  const morav::TitleFiles files = morav::title_files(screen);
  const std::string folder = argv[1];
  // The folder must exist, as opening a file does not create it. If the upper file fails, the
  // lower is not tried; if the lower fails, the upper stays behind.
  const bool written =
      write_file(folder + "/" + std::string(morav::kUpperPictureName), files.upper) &&
      write_file(folder + "/" + std::string(morav::kLowerPictureName), files.lower);
  return written ? 0 : 1;
}
