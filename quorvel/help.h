// SPDX-License-Identifier: GPL-2.0-or-later
// What `quorvel --help` tells.
#pragma once

#include "command_line/standard_options.h"

namespace quorvel {

// Holds the fixed name, summary and notes of the program as one compile-time constant; the texts
// carry their own line breaks, so a changed sentence has to be wrapped by hand.
inline constexpr command_line::Program kProgram{
    .name = "quorvel",
    .summary =
        "Ask for a name, a date of birth and a span of days, line by line on\n"
        "standard input, write a text chart file of the biorhythm cycles that names\n"
        "the critical days, and offer to print it with lp.\n",
    .notes =
        "The chart file is written in the current folder under the proposed name\n"
        "(such as A140509.BIO) or under the name typed.\n",
};

}  // namespace quorvel
