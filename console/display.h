// SPDX-License-Identifier: GPL-2.0-or-later
// What the console shows, as a presenter receives it: the selected screen mode, the text
// screen, and in graphics mode the visible page with its palette. A Display only refers to
// the console's own state and is valid for the duration of one present() call.
//
// Invariants: `text` is never null; in Graphics640x350 `visible_page` is never null, and
// `visible_text`, where given, holds the characters painted on that page.
// `changed_rows` covers at least every pixel row of the visible page that differs from what
// the previous present showed (everything after a change of mode, page or palette), so a
// presenter may copy only those rows.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen_state.h"

namespace console {

enum class ScreenMode { Text80x25, Graphics640x350 };

inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsHeight = 350;

// One page of colour numbers 0..15, row by row: pixel (x, y) at [y * kGraphicsWidth + x].
using GraphicsPage = std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight>;

// The displayed colour of each colour number, as the 6-bit adapter value rgbRGB (bits 5..3
// the low-intensity r g b, bits 2..0 the high-intensity R G B).
using Palette = std::array<std::uint8_t, 16>;

// The characters written in the text grid of a graphics page, [row - 1][column - 1]: a
// space where none was written, or where drawing or clearing took one away.
using PageText = std::array<std::array<std::uint8_t, kColumns>, kRows>;

// Rows first..last of a picture or a window.
struct RowSpan {
  int first = 0;
  int last = -1;  // inclusive; empty when last < first
  bool empty() const { return last < first; }
  // The least span holding both.
  RowSpan joined(RowSpan other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    return RowSpan{first < other.first ? first : other.first,
                   last > other.last ? last : other.last};
  }
  bool operator==(const RowSpan&) const = default;
};

struct Display {
  ScreenMode mode = ScreenMode::Text80x25;
  const ScreenState* text = nullptr;
  const GraphicsPage* visible_page = nullptr;
  Palette palette{};
  RowSpan changed_rows{0, kGraphicsHeight - 1};
  const PageText* visible_text = nullptr;  // in Graphics640x350: the visible page's text
};

}  // namespace console
