// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/keys.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix/signal_guard.h"

namespace quorvel {
namespace {

// Read by the SIGCONT handler, hence plain globals, set before it is installed.
termios g_single_key{};
volatile std::sig_atomic_t g_key_fd = -1;

// After Ctrl+Z and `fg` the shell has put its own line mode back; ours goes on again. A
// program continued in the background leaves the terminal alone (tcsetattr would stop it).
extern "C" void take_single_keys_again(int) {
  int saved_errno = errno;
  int fd = g_key_fd;
  if (fd >= 0) {
    pid_t foreground = ::tcgetpgrp(fd);
    if (foreground == -1 || foreground == ::getpgrp()) ::tcsetattr(fd, TCSANOW, &g_single_key);
  }
  errno = saved_errno;
}

// Line mode comes back on every way out, a signal that ends the program included.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) : guard_(fd, fd) {
    if (::tcgetattr(fd, &line_mode_) != 0) return;
    guard_.arm("");
    g_single_key = line_mode_;
    g_single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    g_single_key.c_cc[VMIN] = 1;
    g_single_key.c_cc[VTIME] = 0;
    g_key_fd = fd;
    struct sigaction continued {};
    continued.sa_handler = take_single_keys_again;  // no SA_RESTART: the read starts anew
    sigemptyset(&continued.sa_mask);
    ::sigaction(SIGCONT, &continued, &previous_continue_);
    ::tcsetattr(fd, TCSANOW, &g_single_key);
    fd_ = fd;
  }
  ~SingleKeyMode() {
    if (fd_ < 0) return;
    ::sigaction(SIGCONT, &previous_continue_, nullptr);
    g_key_fd = -1;
    ::tcsetattr(fd_, TCSANOW, &line_mode_);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  posix::SignalGuard guard_;
  termios line_mode_{};
  struct sigaction previous_continue_ {};
  int fd_ = -1;  // set once the mode is changed
};

}  // namespace

std::optional<char> StreamKeyReader::read_key() {
  int c = in_.get();
  if (c == std::istream::traits_type::eof()) return std::nullopt;
  return static_cast<char>(c);
}

std::optional<char> TerminalKeyReader::read_key() {
  SingleKeyMode mode(fd_);
  char c = 0;
  for (;;) {
    ssize_t got = ::read(fd_, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

}  // namespace quorvel
