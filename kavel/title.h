// SPDX-License-Identifier: GPL-2.0-or-later
// The title screen, shown once at start: the red box, the banner lines opening from the
// middle of the screen outwards, and the wait for the space bar.
// Invariants: banner_line never shows the middle character of an odd-length text; the
// title wait returns only after all five lines are complete.
#pragma once

#include <string_view>

#include "console/text_console.h"

namespace kavel {

inline constexpr std::string_view kTitleLine = " BIORHYTHM  ";
inline constexpr std::string_view kVersionLine = "  Version 2.2   ";
inline constexpr std::string_view kFirstCreditLine = " Biorhythm charts for any birth date  ";
inline constexpr std::string_view kSecondCreditLine = " Physical, emotional and mental cycles  ";
inline constexpr std::string_view kContinueLine = "   Press SpaceBar to continue   ";

static_assert(kTitleLine.size() == 12);
static_assert(kFirstCreditLine.size() == 38);
static_assert(kSecondCreditLine.size() == 40);

void banner_line(console::TextConsole& console, std::string_view text, int row);
void show_title(console::TextConsole& console);

}  // namespace kavel
