// Gives the terminal back when the process is ended by a signal: a termination signal from
// outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT) or a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT). The handler does only async-signal-safe work: it restores the saved terminal
// modes, writes the reset strings captured at start and raises the signal again with its
// default action, so the exit status still tells what happened. SIGWINCH stays with curses.
#pragma once

#include <string_view>

namespace console::terminal {

// Saves the terminal modes of `input_fd` as they are now, before curses changes them;
// arm() installs the handlers once the reset text (for `output_fd`) is known. Only one
// guard at a time.
class SignalGuard {
 public:
  SignalGuard(int input_fd, int output_fd);
  void arm(std::string_view reset_text);
  ~SignalGuard();  // puts back the handlers that were there before
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // The terminal has been given back by other means: a signal now only ends the process.
  void disarm();

 private:
  bool installed_ = false;
};

}  // namespace console::terminal
