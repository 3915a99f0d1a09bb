// What `morav --help` tells.
#pragma once

#include "command_line/standard_options.h"

namespace morav {

inline constexpr command_line::Program kProgram{
    .name = "morav",
    .summary =
        "Draw a biorhythm month chart of the physical, emotional and intellectual\n"
        "cycles in a 640x350 16-colour window. Without an option it opens the window,\n"
        "shows its title picture and asks for a birthday (M/D/Y).\n",
    .notes =
        "The title picture's halves, morav.lgt and morav.lgb, are read from the\n"
        "current folder; the installed morav command starts in the folder that\n"
        "holds them.\n",
};

}  // namespace morav
