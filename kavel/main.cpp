/*
 * Standard options are answered first, so a call such as --help returns before the terminal
 * session starts.
 */
#include "console/platform/printer.h"
#include "console/platform/run_in_terminal.h"
#include "kavel/help.h"
#include "kavel/kavel.h"

int main(int argc, char** argv) {
  if (auto status = command_line::answer_standard_options(argc, argv, kavel::kProgram)) {
    return *status;
  }
  return console::run_in_terminal("kavel", kavel::run, console::open_printer);
}
