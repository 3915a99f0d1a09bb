// SPDX-License-Identifier: GPL-2.0-or-later
#include <utility>

#include "console/platform/printer/printer.h"
#include "console/platform/terminal/run_in_terminal.h"
#include "kavel/help.h"
#include "kavel/kavel.h"

// Answers the standard options first and returns their status; otherwise runs the chart in the
// terminal, supplying a function that opens the printer with the break probe.
int main(int argc, char** argv) {
  if (auto status = command_line::answer_standard_options(argc, argv, kavel::kProgram)) {
    return *status;
  }
  return console::run_in_terminal("kavel", kavel::run, [](console::BreakProbe break_typed) {
    return console::open_printer({.spool_prefix = "kavel-spool"}, std::move(break_typed));
  });
}
