// SPDX-License-Identifier: GPL-2.0-or-later
// Wiring for a graphics program in the user's terminal: what the terminal can show is
// asked first (sixel, the kitty graphics protocol, else characters; the program may force
// one), then the terminal session, its presenter with the pictures and keyboard, the
// system's machine and the program's console, torn down in reverse, so the terminal is
// given back, pictures removed, before any message is written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"

namespace console {

// Runs a program in the terminal with its graphics pages as pictures: returns 1 with a
// one-line message when standard input or output is no terminal, else the program's
// status. "LPTn" is a device that is not there. A forced way ("sixel", "kitty" or "text",
// as a user names it; any other is not forced) is taken without asking the terminal.
int run_in_terminal_graphics(std::string_view module_name,
                             const std::function<int(TextConsole&)>& program,
                             const std::optional<std::string>& forced_way = std::nullopt);

}  // namespace console
