#include "console/platform/run_in_window.h"
#include "morav/help.h"
#include "morav/morav.h"

int main(int argc, char** argv) {
  if (auto status = command_line::answer_standard_options(argc, argv, morav::kProgram)) {
    return *status;
  }
  return console::run_in_window("morav", morav::run);
}
