#include "console/platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace console::terminal {

bool terminfo_knows_terminal() {
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK || found != 1) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace console::terminal
