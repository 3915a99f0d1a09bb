// SPDX-License-Identifier: GPL-2.0-or-later
// A window's icon as a program hands it to its window: square pictures of it at one or more
// sizes, so that the window system can take the size it shows. Plain data: no SDL.
#pragma once

#include <cstdint>
#include <span>

namespace console {

// `side` x `side` pixels 0xAARRGGBB, alpha not premultiplied, row by row.
struct IconPicture {
  int side = 0;
  const std::uint32_t* pixels = nullptr;
};

// No pictures: the window system's own icon.
struct WindowIcon {
  std::span<const IconPicture> pictures;
};

}  // namespace console
