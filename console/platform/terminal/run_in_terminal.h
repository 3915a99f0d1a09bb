// SPDX-License-Identifier: GPL-2.0-or-later
// Wiring for the terminal programs: the terminal session, its presenter and keyboard, the
// system's machine and the program's console, built in that order and torn down in
// reverse, so the terminal is given back (and a print job settled) before any message is
// written.
#pragma once

#include <functional>
#include <string_view>

#include "console/platform/system/system_machine.h"
#include "console/text_console.h"

namespace console {

// Runs a program on the terminal: returns 1 with a one-line message when standard input
// or output is no terminal, else the program's status. The terminal is given back on
// every way out. A program that prints passes open_printer (printer.h, library
// console_printer); with none, "LPTn" is a device that is not there.
int run_in_terminal(std::string_view module_name, const std::function<int(TextConsole&)>& program,
                    const PrinterOpener& open_printer = {});

}  // namespace console
