// SPDX-License-Identifier: GPL-2.0-or-later
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/platform/terminal/run_in_terminal_graphics.h"
#include "console/platform/window/run_in_window.h"
#include "morav/help.h"
#include "morav/morav.h"
#include "morav/presenter_choice.h"
#include "morav/window_icon.h"
#include "posix/environment.h"

namespace {

// Answers the command line first, then picks a window or the terminal from the options given, the
// display variables and whether standard input and output are terminals. The same morav::run is
// started either way, and its host's status becomes the exit status.
bool is_set(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so DISPLAY= names no display.
  return value != nullptr && value[0] != '\0';
}

morav::Display named_display() {
  const bool named = is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") || is_set("WAYLAND_SOCKET") ||
                     is_set("SDL_VIDEODRIVER");
  return named ? morav::Display::kNamed : morav::Display::kNoneNamed;
}

morav::Terminals terminals() {
  // Redirecting just one of the two is enough for kNotBoth.
  const bool both = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
  return both ? morav::Terminals::kBoth : morav::Terminals::kNotBoth;
}

}  // namespace

int main(int argc, char** argv) {
  const command_line::Answer answer = command_line::answer_options(argc, argv, morav::kProgram);
  if (answer.status) return *answer.status;
  // The user's say in how the month is shown, in the window and in a terminal.
  const console::picture::Scaling scaling =
      console::picture::scaling_named(posix::environment_variable("MORAV_SCALE"));
  const std::optional<std::string> forced_way = posix::environment_variable("MORAV_GRAPHICS");
  switch (morav::choose_presenter(morav::forced_by(answer.given), named_display(), terminals())) {
    case morav::Presenter::kWindow:
      // Returns whatever happens: this choice has no way on to the terminal.
      return console::run_in_window("morav", morav::run, scaling, morav::kWindowIcon);
    case morav::Presenter::kTerminal: break;
    case morav::Presenter::kWindowElseTerminal:
      // Tests whether a status came back, not its value: a window that ran and ended with 0 still
      // returns here, and only an empty result goes on to the terminal.
      if (auto status = console::run_in_window_if_one_opens("morav", morav::run, scaling,
                                                            morav::kWindowIcon)) {
        return *status;
      }
      break;
  }
  return console::run_in_terminal_graphics("morav", morav::run, forced_way);
}
