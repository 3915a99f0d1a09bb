// SPDX-License-Identifier: GPL-2.0-or-later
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

#include "tests/support/pseudo_terminal.h"

namespace quorvel {
namespace {

using Terminal = testing_support::PseudoTerminalTest;

TEST_F(Terminal, GivesOneKeyWithoutEnterEchoesItAndRestoresLineMode) {
  TerminalKeyReader keys(program);
  type("y");
  auto key = std::async(std::launch::async, [&] { return keys.read_key(); });
  // The future from std::async waits for its thread when destroyed. On a timeout the newline lets
  // a reader stuck in line mode return, so the test fails instead of hanging.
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
  // Leaving line mode is the sign that the child has taken over the terminal; a signal sent
  // earlier would find nothing to restore.
  while (line_mode() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(line_mode()) << "the reader never left line mode";

  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The program must still die of SIGTERM itself, so restoring the mode may not turn the signal
  // into a normal exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_TRUE(line_mode());
}

TEST_F(Terminal, TakesOneKeyWithoutEnterAgainOnceTheProgramIsContinued) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalKeyReader keys(program);
    // The exit status carries the key back to the parent: 121 for 'y', 255 for no key.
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
  // SIGSTOP cannot be caught, so the reader has no chance to act before it stops; it can switch
  // the mode again only after SIGCONT.
  termios shell_mode{};
  ::tcgetattr(program, &shell_mode);
  shell_mode.c_lflag |= ICANON;
  ::tcsetattr(program, TCSANOW, &shell_mode);
  ::kill(child, SIGCONT);
  bool single_keys_again = wait_for_mode(false);
  // If line mode stayed on, the added newline releases the child, so waitpid returns and the
  // checks below can report the failure.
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
  // The newline counts as a key like other bytes and is not skipped as white space.
  EXPECT_EQ(keys.read_key(), '\n');
  EXPECT_EQ(keys.read_key(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
