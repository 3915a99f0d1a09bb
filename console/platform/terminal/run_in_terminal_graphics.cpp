// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/run_in_terminal_graphics.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/platform/system/run_reporting.h"
#include "console/platform/system/system_machine.h"
#include "console/platform/terminal/terminal.h"
#include "console/platform/terminal/terminal_picture_show.h"
#include "console/platform/terminal/terminal_questions.h"
#include "console/platform/terminal/terminal_replies.h"
#include "posix/environment.h"
#include "posix/signal_guard.h"

// Last: curses defines macros that would clash with the console's names.
#include <curses.h>

namespace console {
namespace {

using terminal::CellSize;
using terminal::PictureWay;

// The terminal's size as the kernel has it, before curses starts.
terminal::TerminalSize measured_terminal() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
}

// The questions with the terminal's modes changed: a signal meanwhile still gives them back.
terminal::TerminalAnswers asked_terminal() {
  posix::SignalGuard signals(STDIN_FILENO, STDOUT_FILENO);
  signals.arm("");
  return terminal::ask_terminal(STDIN_FILENO, STDOUT_FILENO);
}

struct Choice {
  PictureWay way = PictureWay::kText;
  CellSize cell;
  std::string typed;  // keys typed while the terminal was asked
};

// The way to show pictures: asked of the terminal unless the environment settles it. A
// picture way needs the cell size, which the terminal tells by its size in pixels or in
// answer to the questions; without it, characters.
Choice choose_way(const std::optional<std::string>& forced_way) {
  Choice choice;
  const std::optional<PictureWay> settled =
      terminal::settled_way(terminal::surroundings_from_environment(forced_way));
  const terminal::TerminalSize measured = measured_terminal();
  const std::optional<CellSize> measured_cell = terminal::cell_of_pixels(measured);
  terminal::TerminalAnswers answers;
  if (settled != PictureWay::kText && !(settled && measured_cell)) {
    answers = asked_terminal();
  }
  choice.typed = answers.typed;
  const std::optional<CellSize> cell =
      measured_cell ? measured_cell
                    : terminal::cell_size_of(answers, measured.lines, measured.columns);
  if (settled) {
    choice.way = *settled == PictureWay::kText || cell ? *settled : PictureWay::kText;
  } else {
    choice.way = terminal::way_of(answers, cell);
  }
  if (cell) choice.cell = *cell;
  return choice;
}

// As the text screen's colours, terminfo decides whether there are any.
terminal::ColourDepth colour_depth(const TerminalSession& session) {
  return terminal::colour_depth_for(session.colour_mode(), COLORS,
                                    posix::environment_variable("COLORTERM").value_or(""));
}

}  // namespace

int run_in_terminal_graphics(std::string_view module_name,
                             const std::function<int(TextConsole&)>& program,
                             const std::optional<std::string>& forced_way) {
  const std::string name(module_name);
  if (!standard_streams_are_terminal(name)) return 1;
  return run_reporting_failures(name, [&] {
    // A terminal that cannot be used is told so at once, not asked about pictures first.
    TerminalSession::refuse_unusable();
    const Choice choice = choose_way(forced_way);
    TerminalSession session(terminal::picture_removal(choice.way));
    terminal::PictureShow pictures(terminal::PictureSettings{
        choice.way, choice.cell, colour_depth(session), session.unicode(),
        terminal::block_symbols_for(posix::environment_variable("TERM").value_or(""),
                                    posix::environment_variable("TERM_PROGRAM").value_or(""))});
    TerminalPresenter terminal(session, &pictures);
    terminal.take_typed_ahead(choice.typed);
    SystemMachine machine;
    TextConsole console(Roles{terminal, terminal, machine}, name);
    return program(console);
  });
}

}  // namespace console
