/*
 * Runs a program on a text console over the real terminal and turns each way it can end into an
 * exit status. Session, platform and console are built in that order, each on the one before, and
 * are destroyed in reverse before an outer handler prints.
 */
#include "console/platform/run_in_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "console/errors.h"
#include "console/platform/terminal.h"

namespace console {

int run_in_terminal(std::string_view module_name, const std::function<int(TextConsole&)>& program) {
  const std::string name(module_name);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal (standard input and output must be a terminal)\n",
                 name.c_str());
    return 1;
  }
  try {
    TerminalSession session;
    TerminalPlatform platform(session);
    TextConsole console(platform, name);
    try {
      return program(console);
    } catch (const ProgramExit& exit) {
      // A requested exit is an ordinary end: its status is passed on and nothing is printed.
      return exit.status;
    }
  } catch (const std::exception& failure) {
    // The session has given the terminal back by now, so the message is readable.
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", name.c_str());
  }
  return 1;
}

}  // namespace console
