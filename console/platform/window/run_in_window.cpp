// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/run_in_window.h"

#include <string>

#include "console/platform/system/run_reporting.h"
#include "console/platform/system/system_machine.h"
#include "console/platform/window/window.h"

namespace console {
namespace {

// Both entry points build a window inside the callable they give to run_reporting_failures, then
// hand it to this helper, which sets a machine and a console beside it and returns the program's
// status. They differ in what follows when the window cannot open.
int run_on(WindowPresenter& window, std::string_view module_name,
           const std::function<int(TextConsole&)>& program) {
  SystemMachine machine;
  TextConsole console(Roles{window, window, machine}, std::string(module_name));
  return program(console);
}

}  // namespace

int run_in_window(std::string_view module_name, const std::function<int(TextConsole&)>& program,
                  picture::Scaling scaling, WindowIcon icon) {
  return run_reporting_failures(module_name, [&] {
    WindowPresenter window(module_name, scaling, icon);
    return run_on(window, module_name, program);
  });
}

std::optional<int> run_in_window_if_one_opens(std::string_view module_name,
                                              const std::function<int(TextConsole&)>& program,
                                              picture::Scaling scaling, WindowIcon icon) {
  bool opened = false;
  const int status = run_reporting_failures(module_name, [&] {
    std::optional<WindowPresenter> window;
    try {
      // Only the opening stands inside the try: a NoWindowError thrown later, while the program
      // runs, is not mistaken for a missing display.
      window.emplace(module_name, scaling, icon);
    } catch (const NoWindowError&) {
      return 0;  // not reported: the caller goes elsewhere
    }
    opened = true;
    return run_on(*window, module_name, program);
  });
  // The 0 returned after a failed opening equals the status of a program that ended well, so the
  // flag decides, not the status.
  if (!opened) return std::nullopt;
  return status;
}

}  // namespace console
