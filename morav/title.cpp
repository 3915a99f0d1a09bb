// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/title.h"

namespace morav {

// Reads the two halves of the title picture into the caller's buffers and shows them; load_title
// has to run before show_title, which draws whatever the buffers hold.
void load_title(console::TextConsole& console, TitlePictures& pictures) {
  load_picture(console, kUpperPictureName, pictures.upper);
  load_picture(console, kLowerPictureName, pictures.lower);
}

void show_title(console::TextConsole& console, const TitlePictures& pictures) {
  console.set_screen_mode(console::ScreenMode::Graphics640x350, 1, 0);
  console.put_picture(0, 0, pictures.upper);
  console.put_picture(0, kPictureHeight, pictures.lower);
  console.copy_page(1, 0);
  console.set_screen_mode({}, 0);
  constexpr int kNoTimeLimit = 0;
  console.wait_for_key(kNoTimeLimit);
  console.poll_key();
}

}  // namespace morav
