// SPDX-License-Identifier: GPL-2.0-or-later
// Gives a terminal back when the process is ended by a signal: every signal whose default
// action ends the process, whether from outside (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM,
// SIGPIPE ...), a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP) or a
// resource limit (SIGXFSZ: a file, such as a printed chart's spool, grown past ulimit -f;
// SIGXCPU), the real-time ones included. The handler does only async-signal-safe work: it
// restores the saved terminal modes, writes the reset text captured when armed and raises
// the signal again with its default action, so the exit status still tells what happened.
// A signal that was ignored when the guard was armed (nohup) stays ignored. Signals that
// stop or are ignored by default (SIGTSTP, SIGWINCH, SIGCONT, SIGCHLD ...) are left to
// their owners.
#pragma once

#include <string_view>

namespace posix {

// Whether the default action of signal `number` ends the process (and it can be caught).
bool ends_process_by_default(int number);

// Saves the terminal modes of `input_fd` as they are now, before anyone changes them;
// arm() installs the handlers once the reset text (for `output_fd`, may be empty) is known.
// Only one guard at a time.
class SignalGuard {
 public:
  SignalGuard(int input_fd, int output_fd);
  void arm(std::string_view reset_text);
  ~SignalGuard();  // puts back the handlers that were there before
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // The terminal has been given back by other means: a signal now only ends the process.
  void disarm();
  // Its reset text has been written by other means: a signal now only restores the modes.
  void forget_reset_text();

 private:
  bool installed_ = false;
};

}  // namespace posix
