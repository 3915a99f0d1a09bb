// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/morav.h"

#include <memory>

#include "morav/birthday.h"
#include "morav/dissolve.h"
#include "morav/navigation.h"
#include "morav/title.h"

namespace morav {

// Runs the whole program in a straight line, with one pair of pictures loaded once and shown both
// at the start and at the close.
int run(console::TextConsole& console) {
  // 112 KB: kept off the stack.
  const auto pictures = std::make_unique<TitlePictures>();
  load_title(console, *pictures);
  show_title(console, *pictures);
  console.set_screen_mode(console::ScreenMode::Text80x25);
  // Without a view the chart is skipped and the closing title follows directly.
  if (const std::optional<MonthView> view = ask_birthday(console)) {
    console.set_screen_mode(console::ScreenMode::Graphics640x350, 0, 0);
    run_month_chart(console, *view);
    console.describe({});  // the month is gone
  }
  show_title(console, *pictures);
  dissolve_away(console);
  console.set_screen_mode(console::ScreenMode::Text80x25);
  return 0;
}

}  // namespace morav
