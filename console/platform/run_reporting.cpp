/*
 * Runs a callable and turns whatever it throws into an exit status, with a line on standard error
 * for failures.
 */
#include "console/platform/run_reporting.h"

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
    return exit.status;
  } catch (const std::bad_alloc&) {
    // This handler must precede the std::exception one, a base of bad_alloc, which would otherwise
    // take it.
    std::fprintf(stderr, "%s: stopped: out of memory\n", name.c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", name.c_str());
  }
  return 1;
}

}  // namespace console
