#include "console/platform/run_in_window.h"

#include <string>

#include "console/platform/machine.h"
#include "console/platform/run_reporting.h"
#include "console/platform/window.h"

namespace console {

int run_in_window(std::string_view module_name, const std::function<int(TextConsole&)>& program) {
  return run_reporting_failures(module_name, [&] {
    WindowPresenter window(module_name);
    SystemMachine machine;
    TextConsole console(Roles{window, window, machine}, std::string(module_name));
    return program(console);
  });
}

}  // namespace console
