#include <unistd.h>

#include <iostream>

#include "quorvel/clock.h"
#include "quorvel/dialogue.h"
#include "quorvel/keys.h"
#include "quorvel/printing.h"

int main() {
  quorvel::SystemClock clock;
  quorvel::ShellPrinter printer;
  quorvel::StreamKeyReader piped_keys(std::cin);
  quorvel::TerminalKeyReader terminal_keys(STDIN_FILENO);
  quorvel::KeyReader& keys = ::isatty(STDIN_FILENO)
                                 ? static_cast<quorvel::KeyReader&>(terminal_keys)
                                 : static_cast<quorvel::KeyReader&>(piped_keys);
  return quorvel::run(std::cin, std::cout, clock, keys, printer);
}
