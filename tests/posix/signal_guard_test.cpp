// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/signal_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/pseudo_terminal.h"

namespace posix {
namespace {

// A pseudo-terminal in its usual line mode; a child process stands for the program, which
// takes the terminal out of line mode under a guard and is then sent a signal.
class GuardedTerminal : public testing_support::PseudoTerminalTest {
 protected:
  enum class Arming { Armed, ArmedThenDisarmed, ArmedThenResetWritten };

  // The child leaves line mode under an armed guard and waits to be ended.
  pid_t start_program(Arming arming) const {
    pid_t child = ::fork();
    if (child != 0) return child;
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    SignalGuard guard(program, program);
    guard.arm("RESET");
    if (arming == Arming::ArmedThenDisarmed) guard.disarm();
    if (arming == Arming::ArmedThenResetWritten) guard.forget_reset_text();
    termios raw_mode{};
    ::tcgetattr(program, &raw_mode);
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ::tcsetattr(program, TCSANOW, &raw_mode);
    for (;;) ::pause();
  }

  // Polls every 5 ms for up to 5 seconds. A failed assertion leaves only this helper, so the
  // calling test still goes on to signal and reap the child.
  void wait_until_line_mode_is_left() const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line_mode() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(line_mode()) << "the program never left line mode";
  }

  // The child started as `arming` says and, once out of line mode, sent `signal`: it must
  // end by that signal.
  void end_by(Arming arming, int signal) const {
    pid_t child = start_program(arming);
    ASSERT_GE(child, 0);
    wait_until_line_mode_is_left();
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  }
};

class EndingSignals : public GuardedTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignals, GiveTheTerminalBackAndStillEndTheProgramBySignal) {
  ASSERT_NO_FATAL_FAILURE(end_by(Arming::Armed, GetParam()));
  EXPECT_TRUE(line_mode());
  EXPECT_EQ(shown(), "RESET");
}

// Every signal whose default action ends the process: from outside, crashes, limits, and
// the real-time ones.
INSTANTIATE_TEST_SUITE_P(FromOutsideAndCrashes, EndingSignals,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS,
                                           SIGFPE, SIGILL, SIGABRT, SIGXFSZ, SIGXCPU, SIGUSR1,
                                           SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                                           SIGSTKFLT, SIGSYS, SIGTRAP, SIGPIPE, SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           const char* name = sigabbrev_np(signal.param);
                           return name != nullptr ? std::string(name)
                                                  : "RT" + std::to_string(signal.param);
                         });

TEST_F(GuardedTerminal, OnceDisarmedOnlyEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(end_by(Arming::ArmedThenDisarmed, SIGTERM));
  EXPECT_FALSE(line_mode());
  EXPECT_EQ(shown(), "");
}

// The terminal given back and the program's last words written (a fatal report): a second
// reset would move the cursor back over them.
TEST_F(GuardedTerminal, OnceTheResetIsWrittenOnlyRestoresTheModes) {
  ASSERT_NO_FATAL_FAILURE(end_by(Arming::ArmedThenResetWritten, SIGTERM));
  EXPECT_TRUE(line_mode());
  EXPECT_EQ(shown(), "");
}

TEST_F(GuardedTerminal, KeepsASignalIgnoredThatWasIgnoredBefore) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    SignalGuard guard(program, program);
    guard.arm("RESET");
    ::raise(SIGHUP);
    ::_exit(7);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Status 7 is reached only if raise returns, so it proves that arming left SIGHUP ignored.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
  EXPECT_EQ(shown(), "");
}

extern "C" void earlier_handler(int) {}

TEST(SignalGuard, PutsBackTheHandlersThatWereThereBefore) {
  struct sigaction earlier {};
  earlier.sa_handler = earlier_handler;
  sigemptyset(&earlier.sa_mask);
  // The test process's own action is kept here and put back before the expectations, so later
  // tests do not inherit this one's handler.
  struct sigaction original {};
  ASSERT_EQ(::sigaction(SIGTERM, &earlier, &original), 0);
  struct sigaction while_guarded {};
  {
    // The guard is never disarmed by hand; its destruction at the end of this scope must restore
    // the handler.
    SignalGuard guard(STDIN_FILENO, STDOUT_FILENO);
    guard.arm("");
    ::sigaction(SIGTERM, nullptr, &while_guarded);
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  ::sigaction(SIGTERM, &original, nullptr);
  EXPECT_NE(while_guarded.sa_handler, earlier_handler);
  EXPECT_EQ(after.sa_handler, earlier_handler);
}

}  // namespace
}  // namespace posix
