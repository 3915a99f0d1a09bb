// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/browser/run_in_browser.h"

#include <sys/stat.h>

#include <string>

#include "console/platform/browser/canvas.h"
#include "console/platform/system/run_reporting.h"

namespace console {

void run_in_browser(std::string_view module_name, const std::function<int(TextConsole&)>& program,
                    const PrinterOpener& open_printer) {
  const std::string name(module_name);
  ::umask(022);  // emscripten's own is 0777: files the program writes would be anyone's
  for (;;) {
    CanvasPresenter canvas(name);
    std::string failure;
    run_reporting_failures(
        name,
        [&] {
          // The printer looks for Ctrl+C while it waits.
          SystemMachine machine(open_printer, [&canvas] { return canvas.break_typed(); });
          TextConsole console(Roles{canvas, canvas, machine}, name);
          return program(console);
        },
        // The browser's console, standard error's stand-in, is one few look at.
        [&failure](std::string_view line) { failure = line; });
    canvas.wait_for_restart(failure);
  }
}

}  // namespace console
