/*
 * Hands the program to run_in_terminal unchanged, so its terminal check, messages and exit
 * statuses apply here too.
 */
#include "console/platform/run_in_terminal_graphics.h"

#include "console/platform/run_in_terminal.h"

namespace console {

int run_in_terminal_graphics(std::string_view module_name,
                             const std::function<int(TextConsole&)>& program) {
  return run_in_terminal(module_name, program);
}

}  // namespace console
