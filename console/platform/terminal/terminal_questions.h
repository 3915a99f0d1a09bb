// SPDX-License-Identifier: GPL-2.0-or-later
// Asking the real terminal about itself, before curses starts: the questions of
// terminal_replies.h written, the replies read until the primary device attributes come or
// the time limit passes (once more for a reply begun when it passes). The terminal's modes are
// given back exactly as they were.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/platform/terminal/terminal_replies.h"

namespace console::terminal {

// The whole wait for the replies. A terminal answers in a few milliseconds, over SSH in a
// round trip; one that has not answered by then never will, and morav takes characters.
inline constexpr std::chrono::milliseconds kAnswerLimit{1000};

// Asks the terminal on `input_fd` / `output_fd`. Echo and line editing are off meanwhile,
// so the replies do not show and arrive byte by byte. When either is no terminal, or the
// terminal cannot be set so, nothing is asked and nothing answered.
TerminalAnswers ask_terminal(int input_fd, int output_fd,
                             std::chrono::milliseconds limit = kAnswerLimit);

// The surroundings from this process's environment (TERM, TMUX and STY) with the way the
// program forces, if any.
Surroundings surroundings_from_environment(std::optional<std::string> forced_way);

}  // namespace console::terminal
