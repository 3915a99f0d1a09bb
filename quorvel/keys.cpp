#include "quorvel/keys.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace quorvel {
namespace {

constexpr std::array kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                          SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// Shared with the signal handler, hence plain globals.
termios g_saved_mode{};
volatile std::sig_atomic_t g_terminal_fd = -1;

extern "C" void restore_and_die(int signal_number) {
  if (g_terminal_fd >= 0) ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_mode);
  // The handler was reset on entry; the signal, once the handler returns, does what it would
  // have done without us.
  ::raise(signal_number);
}

class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) {
    if (::tcgetattr(fd, &g_saved_mode) != 0) return;
    struct sigaction action {};
    action.sa_handler = restore_and_die;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    g_terminal_fd = fd;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
      ::sigaction(kRestoringSignals[i], &action, &previous_[i]);
    termios single_key = g_saved_mode;
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &single_key);
    active_ = true;
  }
  ~SingleKeyMode() {
    if (!active_) return;
    ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_mode);
    g_terminal_fd = -1;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
      ::sigaction(kRestoringSignals[i], &previous_[i], nullptr);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  bool active_ = false;
  std::array<struct sigaction, kRestoringSignals.size()> previous_{};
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
