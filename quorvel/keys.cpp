#include "quorvel/keys.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "posix/signal_guard.h"

namespace quorvel {
namespace {

// Line mode comes back on every way out, a signal that ends the program included.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) : guard_(fd, fd) {
    if (::tcgetattr(fd, &line_mode_) != 0) return;
    guard_.arm("");
    termios single_key = line_mode_;
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &single_key);
    fd_ = fd;
  }
  ~SingleKeyMode() {
    if (fd_ >= 0) ::tcsetattr(fd_, TCSANOW, &line_mode_);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  posix::SignalGuard guard_;
  termios line_mode_{};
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
