// SPDX-License-Identifier: GPL-2.0-or-later
// What `morav --help` tells, and the options it reads.
#pragma once

#include <string_view>

#include "command_line/standard_options.h"

namespace morav {

// These constants are plain data: main hands kProgram to command_line::answer_options, the option
// table goes with it as kOptions, and the options found are passed on to forced_by. Each option's
// spelling stands once, in its own constant, for the table and for code that compares names.
inline constexpr std::string_view kTerminalOption = "terminal";
inline constexpr std::string_view kWindowOption = "window";

inline constexpr command_line::Option kOptions[] = {
    {.name = kTerminalOption, .help = "show the chart in this terminal, even with a display"},
    {.name = kWindowOption, .help = "always open a window, never the terminal"},
};

// The notes write out MORAV_GRAPHICS, which main reads, and the values of kUpperPictureName and
// kLowerPictureName by hand, so a change to those has to be repeated here.
inline constexpr command_line::Program kProgram{
    .name = "morav",
    .summary =
        "Draw a biorhythm month chart of the physical, emotional and intellectual\n"
        "cycles in a 640x350 16-colour window, or in this terminal where no display\n"
        "can be reached. It shows its title picture and asks for a birthday (M/D/Y).\n",
    .notes =
        "Of --terminal and --window, the last one given wins. In a terminal the\n"
        "pictures go by sixel or the kitty graphics protocol where the terminal has\n"
        "them, else by characters; MORAV_GRAPHICS=sixel, kitty or text chooses.\n"
        "\n"
        "The title picture's halves, morav.lgt and morav.lgb, are read from the\n"
        "current folder; the installed morav command starts in the folder that\n"
        "holds them.\n",
    .options = kOptions,
};

}  // namespace morav
