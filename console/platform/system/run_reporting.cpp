// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/system/run_reporting.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "console/errors.h"

namespace console {

// Runs a program and turns the way it ends into a process status. Whatever `run` built in its own
// scope is already destroyed when a handler here writes its line. This form passes an empty
// teller, which the other one skips.
int run_reporting_failures(std::string_view module_name, const std::function<int()>& run) {
  return run_reporting_failures(module_name, run, FailureTeller{});
}

int run_reporting_failures(std::string_view module_name, const std::function<int()>& run,
                           const FailureTeller& tell) {
  // Copied before the run: fprintf needs a terminated string, and a copy made in a handler could
  // itself fail for want of memory.
  const std::string name(module_name);
  // Nothing allocated on the way: the failure may be the want of memory.
  const auto report = [&](const char* line) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), line);
    if (tell) tell(line);
  };
  try {
    return run();
  } catch (const ProgramExit& exit) {
    if (!exit.note.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), exit.note.c_str());
    return exit.status;
  } catch (const std::bad_alloc&) {
    report("stopped: out of memory");
  } catch (const std::exception& failure) {
    report(failure.what());
  } catch (...) {
    report("stopped by an unexpected failure");
  }
  return 1;
}

bool standard_streams_are_terminal(std::string_view module_name) {
  // Both must be terminals; redirecting either one is enough to refuse.
  if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) return true;
  std::fprintf(stderr, "%s: needs a terminal (standard input and output must be a terminal)\n",
               std::string(module_name).c_str());
  return false;
}

}  // namespace console
