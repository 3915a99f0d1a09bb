#include "console/platform/run_in_window.h"

#include <cstdio>
#include <exception>
#include <string>

#include "console/errors.h"
#include "console/platform/window.h"

namespace console {

int run_in_window(std::string_view module_name, const std::function<int(TextConsole&)>& program) {
  const std::string name(module_name);
  try {
    WindowPlatform platform(name);
    TextConsole console(platform, name);
    try {
      return program(console);
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
  } catch (const ProgramExit& exit) {
    return exit.status;  // the window closed while the console was being torn down
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", name.c_str());
  }
  return 1;
}

}  // namespace console
