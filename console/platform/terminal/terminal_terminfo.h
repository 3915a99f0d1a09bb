// SPDX-License-Identifier: GPL-2.0-or-later
// Questions to terminfo that need <term.h>, kept apart: its macros (lines, columns,
// newline, clear_screen ...) would clash with the console's own names.
#pragma once

#include <string>

namespace console::terminal {

// A string capability of the terminal set up (setupterm or curses): empty where it has none.
std::string terminfo_capability(const char* name);

// What terminfo says of the terminal that TERM names, asked without starting curses.
enum class TerminfoVerdict { kUnknown, kCannotMoveCursor, kUsable };
TerminfoVerdict terminfo_verdict();

}  // namespace console::terminal
