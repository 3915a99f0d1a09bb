// SPDX-License-Identifier: GPL-2.0-or-later
// A picture that the console itself draws on the graphics screen, in two stages, shared by
// the window demo that shows it and the screenshot check that draws it again on the
// scripted platform. The second stage changes only a band of rows, so a window that copied
// more or fewer rows than the console reported as changed shows the wrong picture.
#pragma once

#include "console/text_console.h"

namespace demo {

inline void draw_stage(console::TextConsole& console, int stage) {
  using console::Ending;
  if (stage == 1) {
    console.set_screen_mode(console::ScreenMode::Graphics640x350);
    console.draw_line(0, 0, 639, 0, 15);
    console.draw_line_to(639, 349, 14);
    console.draw_line_to(0, 349, 13);
    console.draw_line_to(0, 0, 12);
    for (int step = 0; step < 16; ++step)
      console.draw_line(20, 40 + step * 18, 620, 330 - step * 18, step, 0x9999);
    console.set_color(11);
    console.move_cursor(2, 3);
    console.print_text("Drawn by the console: lines, styles and 8x14 text", Ending::NewLine);
    console.print_text("\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB", Ending::Stay);
    return;
  }
  for (int y = 200; y <= 230; ++y) console.draw_line(100, y, 540, y, (y % 15) + 1);
  console.set_color(10);
  console.move_cursor(16, 20);
  console.print_text("and a band drawn later", Ending::Stay);
}

}  // namespace demo
