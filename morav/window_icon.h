// SPDX-License-Identifier: GPL-2.0-or-later
// morav's icon for its window: drawn at build time (tools/draw_icons.cpp) from the drawing
// of its installed icons, at the sizes window systems show.
#pragma once

#include "console/platform/window/window_icon.h"

namespace morav {

extern const console::WindowIcon kWindowIcon;

}  // namespace morav
