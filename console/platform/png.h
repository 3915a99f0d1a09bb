// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files of 32-bit pixels: the window's Ctrl+F5 pictures and the programs' icons, drawn
// at build time, are written by it. Pure.
//
// Invariants: 8 bits a channel, one IDAT chunk, every row unfiltered.
#pragma once

#include <cstdint>
#include <vector>

namespace console {

// Whether a PNG keeps the pixels' alpha (RGBA) or drops it (RGB).
enum class PngAlpha { kDropped, kKept };

// A PNG file of `width` x `height` pixels 0xAARRGGBB, row by row. Alpha is straight, not
// premultiplied.
std::vector<std::uint8_t> png_of(const std::uint32_t* pixels, int width, int height,
                                 PngAlpha alpha = PngAlpha::kDropped);

}  // namespace console
