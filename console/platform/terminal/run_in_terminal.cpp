// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/run_in_terminal.h"

#include <string>

#include "console/platform/system/run_reporting.h"
#include "console/platform/terminal/terminal.h"

namespace console {

int run_in_terminal(std::string_view module_name, const std::function<int(TextConsole&)>& program,
                    const PrinterOpener& open_printer) {
  const std::string name(module_name);
  if (!standard_streams_are_terminal(name)) return 1;
  return run_reporting_failures(name, [&] {
    TerminalSession session;
    TerminalPresenter terminal(session);
    // The printer looks for Ctrl+C while it waits for a print service that does not answer.
    SystemMachine machine(open_printer, [&terminal] { return terminal.break_typed(); });
    TextConsole console(Roles{terminal, terminal, machine}, name);
    return program(console);
  });
}

}  // namespace console
