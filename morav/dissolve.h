// SPDX-License-Identifier: GPL-2.0-or-later
// The closing grain: every pixel of the active page changed exactly once, in the order of
// an 18-bit right-shifting register with feedback mask 36AD4 hex that starts at 0 on every
// call. The order is fixed: the same pixels in the same sequence each time, whatever the
// surface. Its pace is its own, by the console's clock: kDissolveFrames steps over
// kDissolveTime, each step ending at its own time.
#pragma once

#include <chrono>
#include <cstdint>

#include "console/graphics_screen.h"
#include "console/text_console.h"

namespace morav {

enum class DissolveFunction { Replace, Xor };

inline constexpr std::uint32_t kDissolveMask = 0x36AD4;
// 640 x 350: register values 1..kDissolvePixels are pixels, larger ones are passed over.
inline constexpr std::uint32_t kDissolvePixels = 224000;

// The pixel of a register value 1..kDissolvePixels.
console::PixelPoint dissolve_pixel(std::uint32_t value);

// Calls visit(PixelPoint) for each pixel, in the register's order.
template <typename Visit>
void visit_dissolve_order(Visit&& visit) {
  std::uint32_t value = 0;
  bool feed_back = true;
  for (;;) {
    if (feed_back) {
      value ^= kDissolveMask;
      if (value <= kDissolvePixels) visit(dissolve_pixel(value));
    }
    const bool shifted_out = (value & 1) != 0;
    value >>= 1;
    if (value == 0) return;
    // With a 0 bit out the value is below 2^17, always a pixel.
    if (!shifted_out) visit(dissolve_pixel(value));
    feed_back = shifted_out;
  }
}

// The change is shown in kDissolveFrames steps spread over kDissolveTime,
// so the grain is seen on any machine that changes the pixels faster than that.
inline constexpr int kDissolveFrames = 90;
inline constexpr std::chrono::milliseconds kDissolveTime{1500};

// colour 0..15. The graphics screen must be selected (else error 5).
void dissolve(console::TextConsole& console, int colour, DissolveFunction function);

// How morav closes a screen: its negative (7, Xor), a pause of at most a second that a key
// shortens, then black (0, Replace).
void dissolve_away(console::TextConsole& console);

}  // namespace morav
