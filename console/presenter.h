// SPDX-License-Identifier: GPL-2.0-or-later
// What shows the PC's display to the user: the screen the console selects (the text screen,
// or the visible graphics page with its palette), the bell, and the operating system's
// console outside the text window, where the fatal report goes.
// Every call comes from the program's own thread, between two of its operations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"

namespace console {

// What the screen shows as a table, for those who cannot see the picture (a page's screen
// reader): a caption, the head's cells and the rows' cells, in UTF-8. No caption and no
// rows: no table.
struct ScreenTable {
  std::string caption;
  std::vector<std::string> head;
  std::vector<std::vector<std::string>> rows;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows the display as it is now. Called whenever the program waits and at most about 60
  // times a second while it is busy; the display is only read during the call. Blocks on
  // nothing but the drawing itself.
  virtual void present(const Display& display) = 0;
  // The bell, at once; never waits for its sound to end.
  virtual void bell() = 0;
  // The program's table of what it shows now, until the next one: told beside the picture by
  // a presenter that has a way to (the page's canvas); the others show the picture alone.
  virtual void describe(const ScreenTable& /*table*/) {}

  // Writes the text to the operating system's console, outside the text window: the fatal
  // report. Called only while the program is ending; nothing is presented after it.
  virtual void report(std::string_view text) = 0;
  // After a report: blocks until the user has typed a key (one typed before does not count).
  virtual void wait_for_any_key_on_report() = 0;
};

}  // namespace console
