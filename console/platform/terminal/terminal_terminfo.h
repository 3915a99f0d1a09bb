// Questions to terminfo that need <term.h>, kept apart: its macros (lines, columns,
// newline, clear_screen ...) would clash with the console's own names.
#pragma once

namespace console::terminal {

// Whether terminfo describes the terminal that TERM names; asked without starting curses.
bool terminfo_knows_terminal();

}  // namespace console::terminal
