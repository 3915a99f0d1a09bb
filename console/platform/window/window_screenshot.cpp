// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/window_screenshot.h"

#include <array>
#include <cstdio>

namespace console {

// Builds a picture's file name and chooses its folder as two separate strings, which the caller
// has to join.
std::string picture_file_name(std::string_view program, const std::tm& local_time) {
  std::array<char, 32> time{};
  // The stamp takes 17 characters for a four-digit year; pictures within one second share a name.
  std::strftime(time.data(), time.size(), "%Y-%m-%d-%H%M%S", &local_time);
  return std::string(program) + "-" + time.data() + ".png";
}

std::optional<std::string> pictures_folder(const char* xdg_pictures_dir, const char* home) {
  // An empty variable counts as unset.
  if (xdg_pictures_dir != nullptr && *xdg_pictures_dir != '\0')
    return std::string(xdg_pictures_dir);
  if (home != nullptr && *home != '\0') return std::string(home);
  return std::nullopt;
}

}  // namespace console
