/*
 * Both entries share run_on and differ in who handles NoWindowError: one lets it reach
 * run_reporting_failures, the other catches it and leaves the choice to its caller.
 */
#include "console/platform/run_in_window.h"

#include <string>

#include "console/platform/machine.h"
#include "console/platform/run_reporting.h"
#include "console/platform/window.h"

namespace console {
namespace {

int run_on(WindowPresenter& window, std::string_view module_name,
           const std::function<int(TextConsole&)>& program) {
  SystemMachine machine;
  TextConsole console(Roles{window, window, machine}, std::string(module_name));
  return program(console);
}

}  // namespace

int run_in_window(std::string_view module_name, const std::function<int(TextConsole&)>& program) {
  return run_reporting_failures(module_name, [&] {
    WindowPresenter window(module_name);
    return run_on(window, module_name, program);
  });
}

std::optional<int> run_in_window_if_one_opens(std::string_view module_name,
                                              const std::function<int(TextConsole&)>& program) {
  // Needed because the 0 returned for NoWindowError can also be a program's own status; the flag
  // tells the two apart.
  bool opened = false;
  const int status = run_reporting_failures(module_name, [&] {
    // The optional lets the window outlive the try block, which covers the opening alone and not
    // the program's run.
    std::optional<WindowPresenter> window;
    try {
      window.emplace(module_name);
    } catch (const NoWindowError&) {
      return 0;  // not reported: the caller goes elsewhere
    }
    opened = true;
    return run_on(*window, module_name, program);
  });
  if (!opened) return std::nullopt;
  return status;
}

}  // namespace console
