// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace console::terminal {

std::string terminfo_capability(const char* name) {
  const char* text = tigetstr(name);
  // tigetstr returns -1 for a name that is no string capability, null for an absent one.
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return "";
  return text;
}

TerminfoVerdict terminfo_verdict() {
  int found = 0;
  // Passing &found makes setupterm return on failure instead of ending the process.
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK || found != 1) {
    return TerminfoVerdict::kUnknown;
  }
  const bool moves = !terminfo_capability("cup").empty();
  // Freed only after the lookup above, which reads cur_term.
  del_curterm(cur_term);
  return moves ? TerminfoVerdict::kUsable : TerminfoVerdict::kCannotMoveCursor;
}

}  // namespace console::terminal
