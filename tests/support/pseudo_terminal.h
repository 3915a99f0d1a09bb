// SPDX-License-Identifier: GPL-2.0-or-later
// Pseudo-terminals for tests. PseudoTerminalTest: one in its usual line mode, `user` the
// keyboard and screen side, `program` the side a program under test reads and writes.
// ProgramOnTerminal: a built program started on one of a given size, as in a terminal that
// never answers its questions, its output kept as it comes. Both ends are closed when the
// test ends.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class PseudoTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::openpty(&user, &program, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    ::close(user);
    ::close(program);
  }
  bool line_mode() const {
    termios mode{};
    ::tcgetattr(program, &mode);
    return (mode.c_lflag & ICANON) != 0;
  }
  void type(const char* keys) const { ASSERT_GT(::write(user, keys, std::strlen(keys)), 0); }
  // What the program has written so far, once it has been quiet for 200 ms.
  std::string shown() const {
    std::string text;
    char buffer[64];
    pollfd ready{user, POLLIN, 0};
    while (::poll(&ready, 1, 200) > 0) {
      const ssize_t got = ::read(user, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  int user = -1;
  int program = -1;
};

// The size of a terminal: rows x columns, and its text area in pixels (0 where untold).
struct TerminalWindow {
  unsigned short rows = 25;
  unsigned short columns = 80;
  unsigned short pixel_width = 0;
  unsigned short pixel_height = 0;
};

class ProgramOnTerminal {
 public:
  // Runs `arguments` (the program first) on a new pseudo-terminal of `window`; `prepare`
  // runs in the child just before, to set its environment and limits.
  ProgramOnTerminal(
      const std::vector<std::string>& arguments, TerminalWindow window,
      const std::function<void()>& prepare = [] {}) {
    const winsize size{window.rows, window.columns, window.pixel_width, window.pixel_height};
    child_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (child_ != 0) return;
    prepare();
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ~ProgramOnTerminal() {
    if (child_ > 0 && !ended_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, &status_, 0);
    }
    if (terminal_ >= 0) ::close(terminal_);
  }
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool started() const { return child_ > 0; }
  pid_t pid() const { return child_; }

  // Reads what the program writes until `text` has come since `from` (an offset into
  // shown()), or `limit` passes; whether it came.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit, std::size_t from = 0) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (shown_.find(text, from) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
  }
  // Reads until the program has been quiet for `quiet`.
  void wait_until_quiet(std::chrono::milliseconds quiet) {
    while (read_some(static_cast<int>(quiet.count()))) {
    }
  }
  const std::string& shown() const { return shown_; }

  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(terminal_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void send(int signal_number) const { ::kill(child_, signal_number); }
  // The terminal takes a new size; the kernel tells the program by SIGWINCH.
  void resize(TerminalWindow window) const {
    const winsize size{window.rows, window.columns, window.pixel_width, window.pixel_height};
    ::ioctl(terminal_, TIOCSWINSZ, &size);
  }

  // Ends the program with SIGTERM, reading what it writes meanwhile; its wait status.
  int end() {
    if (ended_) return status_;
    ::kill(child_, SIGTERM);
    return wait_for_end();
  }
  // Waits for the program to end by itself, reading what it writes meanwhile.
  int wait_for_end() {
    while (read_some(5000)) {
    }
    ::waitpid(child_, &status_, 0);
    ended_ = true;
    return status_;
  }

 private:
  // false when nothing came within `limit_ms`, or the program's side is closed.
  bool read_some(int limit_ms) {
    pollfd ready{terminal_, POLLIN, 0};
    if (::poll(&ready, 1, limit_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t count = ::read(terminal_, bytes, sizeof bytes);
    if (count <= 0) return false;
    shown_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  int terminal_ = -1;
  pid_t child_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string shown_;
};

}  // namespace testing_support
