// SPDX-License-Identifier: GPL-2.0-or-later
// The build tools' one way of writing a file they make: whole, or a line on standard error
// naming the tool and the file, and false.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace tools {

inline bool write_file(const std::string& path, std::string_view bytes, const char* tool) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
