// A pseudo-terminal for tests, in its usual line mode: `user` is the keyboard and screen
// side, `program` the side a program under test reads and writes. Both ends are closed when
// the test ends.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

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

}  // namespace testing_support
