// SPDX-License-Identifier: GPL-2.0-or-later
// The screen kept as a picture file (a PNG of the model's pixels, console/platform/png.h):
// where it goes and under what name. Pure but for reading no state: the caller passes the
// environment and the time.
//
// Invariants: the name has the program and the local time to the second.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// "<program>-YYYY-MM-DD-HHMMSS.png".
std::string picture_file_name(std::string_view program, const std::tm& local_time);

// The user's pictures folder: XDG_PICTURES_DIR, else the home folder; none when neither is
// set.
std::optional<std::string> pictures_folder(const char* xdg_pictures_dir, const char* home);

}  // namespace console
