// SPDX-License-Identifier: GPL-2.0-or-later
// morav --terminal started on a pseudo-terminal of its own, away from any display, window
// choice or multiplexer, with TERM as given (unset when none): the child's pid (below 0 when
// it could not start) and the terminal's side in `terminal`.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

inline pid_t start_morav_on_a_pty(int& terminal, const std::optional<std::string>& term) {
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("MORAV_GRAPHICS");
    unsetenv("TMUX");
    unsetenv("STY");
    if (term)
      setenv("TERM", term->c_str(), 1);
    else
      unsetenv("TERM");
    execl(MORAV_PROGRAM, "morav", "--terminal", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}
