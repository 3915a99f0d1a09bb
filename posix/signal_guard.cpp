// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/signal_guard.h"

#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "posix/write_all.h"

namespace posix {
namespace {

// Everything the handler reads is prepared before the handlers are installed.
struct SavedTerminal {
  int input_fd = -1;
  int output_fd = -1;
  bool has_modes = false;
  termios modes{};
  std::array<char, 256> reset{};
  std::atomic<std::size_t> reset_length{0};
  std::atomic<bool> armed{false};
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> replaced{};
};
SavedTerminal saved;

void give_back_terminal() {
  if (!saved.armed.exchange(false)) return;
  if (saved.has_modes) tcsetattr(saved.input_fd, TCSANOW, &saved.modes);
  // A hung-up terminal takes nothing more; there is nobody left to tell.
  write_all(saved.output_fd, std::string_view(saved.reset.data(), saved.reset_length.load()));
}

extern "C" void on_fatal_signal(int number) {
  give_back_terminal();
  signal(number, SIG_DFL);
  raise(number);  // delivered with the default action as soon as this handler returns
}

}  // namespace

bool ends_process_by_default(int number) {
  switch (number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    // These stop the process; curses gives the terminal back for SIGTSTP itself.
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:  // cannot be caught
      return false;
    default: break;
  }
  // Between the classic signals and SIGRTMIN lie the C library's own.
  return (number > 0 && number < 32) || (number >= SIGRTMIN && number <= SIGRTMAX);
}

SignalGuard::SignalGuard(int input_fd, int output_fd) {
  saved.input_fd = input_fd;
  saved.output_fd = output_fd;
  saved.has_modes = tcgetattr(input_fd, &saved.modes) == 0;
}

void SignalGuard::arm(std::string_view reset_text) {
  const std::size_t length = std::min(reset_text.size(), saved.reset.size());
  std::memcpy(saved.reset.data(), reset_text.data(), length);
  saved.reset_length = length;
  saved.armed = true;
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigfillset(&action.sa_mask);  // no second signal in the middle of the reset
  action.sa_flags = SA_RESETHAND;
  for (int number = 1; number < NSIG; ++number) {
    saved.replaced[number] = false;
    if (!ends_process_by_default(number)) continue;
    if (sigaction(number, nullptr, &saved.previous[number]) != 0) continue;
    if (saved.previous[number].sa_handler == SIG_IGN) continue;
    saved.replaced[number] = sigaction(number, &action, nullptr) == 0;
  }
  installed_ = true;
}

SignalGuard::~SignalGuard() {
  disarm();
  if (!installed_) return;
  for (int number = 1; number < NSIG; ++number) {
    if (saved.replaced[number]) sigaction(number, &saved.previous[number], nullptr);
  }
}

void SignalGuard::disarm() { saved.armed = false; }

void SignalGuard::forget_reset_text() { saved.reset_length = 0; }

}  // namespace posix
