// SPDX-License-Identifier: GPL-2.0-or-later
// The 8x14 character cells of code page 437, as the graphics screen paints them and the
// window draws the text screen. Converted at build time from the console fonts of Debian's
// console-data package (nothing of the font is kept in the repository).
//
// Invariants: 256 glyphs in code page order; a glyph is 14 rows, top row first; in each
// row bit 7 is the leftmost of the 8 pixels.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 14;

using Glyph = std::array<std::uint8_t, kGlyphHeight>;

const std::array<Glyph, 256>& cp437_glyphs();

}  // namespace console
