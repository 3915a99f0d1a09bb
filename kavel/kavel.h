// SPDX-License-Identifier: GPL-2.0-or-later
// The text chart program: the title once, then analyses until the user declines another.
// Invariants: the printer recovery is armed before any output; every analysis starts from
// a fresh AnalysisState; a normal end leaves a bright-white-on-black cleared screen and
// returns 0.
#pragma once

#include "console/text_console.h"

namespace kavel {

int run(console::TextConsole& console);

}  // namespace kavel
