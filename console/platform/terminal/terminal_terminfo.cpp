// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace console::terminal {

TerminfoVerdict terminfo_verdict() {
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK || found != 1) {
    return TerminfoVerdict::kUnknown;
  }
  const char* cup = tigetstr("cup");
  const bool moves = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
  del_curterm(cur_term);
  return moves ? TerminfoVerdict::kUsable : TerminfoVerdict::kCannotMoveCursor;
}

}  // namespace console::terminal
