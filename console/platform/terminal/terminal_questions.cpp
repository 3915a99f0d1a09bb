// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_questions.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "posix/environment.h"
#include "posix/write_all.h"

namespace console::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// Puts the modes back however the asking ends.
class ModesRestored {
 public:
  ModesRestored(int fd, const termios& modes) : fd_(fd), modes_(modes) {}
  ~ModesRestored() {
    while (tcsetattr(fd_, TCSANOW, &modes_) != 0 && errno == EINTR) {
    }
  }
  ModesRestored(const ModesRestored&) = delete;
  ModesRestored& operator=(const ModesRestored&) = delete;

 private:
  int fd_;
  termios modes_;
};

// Whole milliseconds left until `deadline`, rounded up so that the wait never ends early.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

TerminalAnswers ask_terminal(int input_fd, int output_fd, std::chrono::milliseconds limit) {
  if (isatty(input_fd) == 0 || isatty(output_fd) == 0) return {};
  termios saved{};
  if (tcgetattr(input_fd, &saved) != 0) return {};
  termios asking = saved;
  asking.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  asking.c_cc[VMIN] = 1;
  asking.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are kept.
  if (tcsetattr(input_fd, TCSANOW, &asking) != 0) return {};
  const ModesRestored restored(input_fd, saved);

  ReplyParser parser;
  if (posix::write_all(output_fd, terminal_questions()) != posix::WriteEnd::Complete) {
    return {};
  }
  Clock::time_point deadline = Clock::now() + limit;
  bool waited_on = false;
  while (!parser.answers().answered) {
    pollfd wanted{input_fd, POLLIN, 0};
    const int ready = poll(&wanted, 1, milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && parser.reply_begun() && !waited_on) {
      // A reply cut by the limit: once curses reads its rest, nothing tells it from keys.
      deadline = Clock::now() + limit;
      waited_on = true;
      continue;
    }
    if (ready <= 0) break;                      // the limit, or a failure
    if ((wanted.revents & POLLIN) == 0) break;  // hung up
    char bytes[kLongestReply];
    const ssize_t count = read(input_fd, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;
    parser.take(std::string_view(bytes, static_cast<std::size_t>(count)));
  }
  parser.finish();
  return parser.answers();
}

Surroundings surroundings_from_environment(std::optional<std::string> forced_way) {
  return Surroundings{
      .forced = std::move(forced_way),
      .term = posix::environment_variable("TERM"),
      .in_multiplexer_variables = posix::environment_variable("TMUX").has_value() ||
                                  posix::environment_variable("STY").has_value(),
  };
}

}  // namespace console::terminal
