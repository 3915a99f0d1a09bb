// SPDX-License-Identifier: GPL-2.0-or-later
// Where morav shows itself: in its window where a display can be reached, else in the
// terminal it was started from; --terminal and --window force one, the last given winning.
// Only the options and the environment's facts decide, so the rule reads as a table.
#pragma once

#include <span>
#include <string_view>

namespace morav {

enum class Forced { kNeither, kTerminal, kWindow };
// DISPLAY, WAYLAND_DISPLAY (or WAYLAND_SOCKET) or SDL_VIDEODRIVER names where a window goes.
enum class Display { kNoneNamed, kNamed };
// Standard input and output.
enum class Terminals { kNotBoth, kBoth };

enum class Presenter {
  kWindow,              // or its one-line report where none opens
  kTerminal,            // or its one-line report where input or output is no terminal
  kWindowElseTerminal,  // the terminal where the window does not open, nothing said
};

// The last of the --terminal and --window options given (full names, as read).
Forced forced_by(std::span<const std::string_view> given);

Presenter choose_presenter(Forced forced, Display display, Terminals terminals);

}  // namespace morav
