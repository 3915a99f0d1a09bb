// SPDX-License-Identifier: GPL-2.0-or-later
// draw_icons THEME_FOLDER SIDE...: writes every program's icon into an icon theme's folder,
// as SVG and as a PNG at each side (tools/icon_art.h).
// draw_icons --window-icon NAME SOURCE_FILE SIDE...: writes the C++ source of the program
// NAME's window icon, with its pictures at each side.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/icon_art.h"
#include "tools/write_file.h"

namespace {

// In the folders the path names, made as needed.
bool write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return tools::write_file(path.string(), bytes, "draw_icons");
}

// The sides given, each a whole number of pixels; none when one is not.
std::vector<int> sides_of(const std::vector<std::string>& texts) {
  std::vector<int> sides;
  for (const std::string& text : texts) {
    std::size_t used = 0;
    int side = 0;
    try {
      side = std::stoi(text, &used);
    } catch (const std::exception&) {
      return {};
    }
    if (used != text.size() || side <= 0) return {};
    sides.push_back(side);
  }
  return sides;
}

int usage() {
  std::fprintf(stderr,
               "usage: draw_icons THEME_FOLDER SIDE...\n"
               "       draw_icons --window-icon NAME SOURCE_FILE SIDE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() >= 4 && arguments[0] == "--window-icon") {
    const icons::Drawing* drawing = icons::drawing_named(arguments[1]);
    const std::vector<int> sides = sides_of({arguments.begin() + 3, arguments.end()});
    if (drawing == nullptr || sides.empty()) return usage();
    return write_file(arguments[2], icons::window_icon_source(*drawing, sides)) ? 0 : 1;
  }
  if (arguments.size() < 2 || arguments[0].starts_with("-")) return usage();
  const std::vector<int> sides = sides_of({arguments.begin() + 1, arguments.end()});
  if (sides.empty()) return usage();
  for (const icons::ThemeFile& file : icons::theme_files(sides)) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()),
                                 file.bytes.size());
    if (!write_file(std::filesystem::path(arguments[0]) / file.path, bytes)) return 1;
  }
  return 0;
}
