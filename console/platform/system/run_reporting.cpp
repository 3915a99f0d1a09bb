#include "console/platform/system/run_reporting.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "console/errors.h"

namespace console {

int run_reporting_failures(std::string_view module_name, const std::function<int()>& run) {
  const std::string name(module_name);
  try {
    return run();
  } catch (const ProgramExit& exit) {
    if (!exit.note.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), exit.note.c_str());
    return exit.status;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: stopped: out of memory\n", name.c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", name.c_str());
  }
  return 1;
}

bool standard_streams_are_terminal(std::string_view module_name) {
  if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) return true;
  std::fprintf(stderr, "%s: needs a terminal (standard input and output must be a terminal)\n",
               std::string(module_name).c_str());
  return false;
}

}  // namespace console
