// SPDX-License-Identifier: GPL-2.0-or-later
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "posix/write_all.h"
#include "quorvel/clock.h"
#include "quorvel/dialogue.h"
#include "quorvel/help.h"
#include "quorvel/keys.h"
#include "quorvel/printing.h"
#include "quorvel/standard_streams.h"

// Answers or refuses the command line, or else runs the dialogue on the process's own streams and
// ends with its status. Keys come from the terminal reader when standard input is a terminal,
// otherwise from std::cin. Standard descriptors found closed are occupied before the streams are
// built.
int main(int argc, char** argv) {
  if (auto status = command_line::answer_standard_options(argc, argv, quorvel::kProgram)) {
    return *status;
  }
  quorvel::occupy_closed_standard_descriptors();
  quorvel::DescriptorOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  quorvel::SystemClock clock;
  quorvel::ShellPrinter printer;
  quorvel::StreamKeyReader piped_keys(std::cin);
  quorvel::TerminalKeyReader terminal_keys(STDIN_FILENO);
  quorvel::KeyReader& keys = ::isatty(STDIN_FILENO)
                                 ? static_cast<quorvel::KeyReader&>(terminal_keys)
                                 : static_cast<quorvel::KeyReader&>(piped_keys);
  int status = quorvel::run(std::cin, out, std::cerr, clock, keys, printer);
  out.flush();
  // Text still in the buffer has not been tried before the flush, so the error is read after it
  // and overrides run's status.
  if (output.error() != 0) {
    std::string message =
        std::string("quorvel: write error: ") + std::strerror(output.error()) + "\n";
    posix::write_all(STDERR_FILENO, message);
    return quorvel::kStatusFailed;
  }
  return status;
}
