// SPDX-License-Identifier: GPL-2.0-or-later
// The screen kept as a picture file: a PNG of the model's pixels, and where it goes and under
// what name. Pure but for reading no state: the caller passes the environment and the time.
//
// Invariants: the PNG is 8-bit RGB, one IDAT chunk, every row unfiltered; the name has the
// program and the local time to the second.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A PNG file of `width` x `height` pixels 0xAARRGGBB, row by row; alpha is dropped.
std::vector<std::uint8_t> png_of(const std::uint32_t* pixels, int width, int height);

// "<program>-YYYY-MM-DD-HHMMSS.png".
std::string picture_file_name(std::string_view program, const std::tm& local_time);

// The user's pictures folder: XDG_PICTURES_DIR, else the home folder; none when neither is
// set.
std::optional<std::string> pictures_folder(const char* xdg_pictures_dir, const char* home);

}  // namespace console
