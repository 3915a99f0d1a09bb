// SPDX-License-Identifier: GPL-2.0-or-later
// Wiring for the programs of the web pages: the page's canvas (presenter and keyboard), the
// system's machine on the program's in-memory folder and the program's console, built in
// that order and torn down in reverse. A program that ends is started again: the page's
// status line says "ended, press a key to start again" (or, for a program stopped by a
// failure, the failure's line, which the screen shows too), and the key starts it with a
// fresh console. The tab closing ends it all.
#pragma once

#include <functional>
#include <string_view>

#include "console/platform/system/system_machine.h"
#include "console/text_console.h"

namespace console {

// Runs the program, again and again, on the page's canvas; never returns. A program that
// prints passes open_printer (the page's printing); with none, "LPTn" is a device that is
// not there.
[[noreturn]] void run_in_browser(std::string_view module_name,
                                 const std::function<int(TextConsole&)>& program,
                                 const PrinterOpener& open_printer = {});

}  // namespace console
