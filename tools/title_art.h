// SPDX-License-Identifier: GPL-2.0-or-later
// morav's title artwork, drawn with the graphics screen model at build time and kept as the
// two picture files of the title (tools/morav_title.cpp writes them).
//
// Invariants: the title fills one 640x350 page; pixel row kTitleSplitRow begins the lower
// file, and no text and no curve crosses it, so each file holds whole lines of text. The
// upper half holds the big name, the lower half the three cycle curves in their chart
// colours, the legend and the line that asks for a key.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/graphics_screen.h"

namespace morav {

inline constexpr int kTitleSplitRow = 175;

inline constexpr std::string_view kTitleName = "Biorythm";
inline constexpr std::string_view kTitleKeyLine = "Press any key to continue";
inline constexpr int kTitleKeyRow = 24;  // text row of the key line, centred
inline constexpr int kTitleKeyColour = 7;
inline constexpr int kTitleLegendRow = 22;

// Clears the active page and draws the whole title on it.
void draw_title(console::GraphicsScreen& screen);

// The bytes of "morav.lgt" and "morav.lgb" for the title on the screen's active page.
struct TitleFiles {
  std::vector<std::uint8_t> upper;
  std::vector<std::uint8_t> lower;
};
TitleFiles title_files(const console::GraphicsScreen& screen);

}  // namespace morav
