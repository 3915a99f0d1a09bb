// SPDX-License-Identifier: GPL-2.0-or-later
// What `kavel --help` tells.
#pragma once

#include "command_line/standard_options.h"

namespace kavel {

// Holds the name and help texts that main passes to answer_standard_options; the designated
// initialisers have to follow the order in which Program declares its members, or the code does
// not compile.
inline constexpr command_line::Program kProgram{
    .name = "kavel",
    .summary =
        "Draw a biorhythm chart of the physical, sensitivity and intellectual cycles\n"
        "for a date of birth, day by day, on an 80x25 colour text screen or on the\n"
        "printer. Without an option it asks for the dates in the terminal.\n",
    .notes =
        "The printer is the default destination of the print service (CUPS);\n"
        "LPDEST or PRINTER chooses another.\n",
};

}  // namespace kavel
