// SPDX-License-Identifier: GPL-2.0-or-later
// morav from start to end on any console: title, birthday, months until Escape, the title
// again and its dissolve. Returns the exit status, 0 on every normal end; faults end the
// program through the console's fatal_stop.
#pragma once

#include "console/text_console.h"

namespace morav {

int run(console::TextConsole& console);

}  // namespace morav
