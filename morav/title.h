// SPDX-License-Identifier: GPL-2.0-or-later
// The title: both pictures put on the hidden page and shown in one copy, so nobody sees it
// being drawn. The pictures are only read; the title ends with a key pressed while it is
// shown, and that key is taken away so it reaches nothing after the title.
#pragma once

#include "console/text_console.h"
#include "morav/picture_file.h"

namespace morav {

struct TitlePictures {
  PictureBuffer upper{};  // pixel rows 0..174
  PictureBuffer lower{};  // pixel rows 175..349
};

// Both files of the current directory, or the end of the program through fatal_stop.
void load_title(console::TextConsole& console, TitlePictures& pictures);

// Leaves the graphics screen selected with page 0 active and visible, the title on it.
void show_title(console::TextConsole& console, const TitlePictures& pictures);

}  // namespace morav
