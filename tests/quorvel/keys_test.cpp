#include "quorvel/keys.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <sstream>
#include <thread>

namespace quorvel {
namespace {

// A pseudo-terminal in its usual line mode: `user` is the keyboard and screen side.
class Terminal : public ::testing::Test {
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
  std::string shown() const {
    std::string text;
    char buffer[64];
    pollfd ready{user, POLLIN, 0};
    while (::poll(&ready, 1, 200) > 0) {
      ssize_t got = ::read(user, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  int user = -1;
  int program = -1;
};

TEST_F(Terminal, GivesOneKeyWithoutEnterEchoesItAndRestoresLineMode) {
  TerminalKeyReader keys(program);
  type("y");
  auto key = std::async(std::launch::async, [&] { return keys.read_key(); });
  if (key.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    type("\n");
    FAIL() << "the key was not taken without Enter";
  }
  EXPECT_EQ(key.get(), 'y');
  EXPECT_TRUE(line_mode());
  EXPECT_EQ(shown(), "y");
}

TEST_F(Terminal, IsGivenBackItsLineModeWhenASignalEndsTheProgramDuringTheWait) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalKeyReader keys(program);
    keys.read_key();
    ::_exit(0);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (line_mode() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(line_mode()) << "the reader never left line mode";

  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_TRUE(line_mode());
}

TEST_F(Terminal, TakesOneKeyWithoutEnterAgainOnceTheProgramIsContinued) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalKeyReader keys(program);
    std::optional<char> key = keys.read_key();
    ::_exit(key ? static_cast<unsigned char>(*key) : 255);
  }
  auto wait_for_mode = [&](bool wanted_line_mode) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line_mode() != wanted_line_mode && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return line_mode() == wanted_line_mode;
  };
  ASSERT_TRUE(wait_for_mode(false)) << "the reader never left line mode";

  // Ctrl+Z, the shell's own mode put back, then `fg`.
  ::kill(child, SIGSTOP);
  termios shell_mode{};
  ::tcgetattr(program, &shell_mode);
  shell_mode.c_lflag |= ICANON;
  ::tcsetattr(program, TCSANOW, &shell_mode);
  ::kill(child, SIGCONT);
  bool single_keys_again = wait_for_mode(false);
  type(single_keys_again ? "y" : "y\n");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(single_keys_again) << "the key would have waited for Enter";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 'y') << "status " << status;
  EXPECT_TRUE(line_mode());
}

TEST(StreamKeys, AreTheNextByteOfTheInputAndNothingAtItsEnd) {
  std::istringstream in("y\n");
  StreamKeyReader keys(in);
  EXPECT_EQ(keys.read_key(), 'y');
  EXPECT_EQ(keys.read_key(), '\n');
  EXPECT_EQ(keys.read_key(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
