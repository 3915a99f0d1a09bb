// SPDX-License-Identifier: GPL-2.0-or-later
// morav asks the terminal about itself with echo and line editing off; a signal that ends it
// in the middle of the asking must give the terminal its modes back all the same. The
// pseudo-terminal here never answers, so the asking lasts its whole time limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/morav/morav_on_a_pty.h"

namespace {

bool echoes_and_edits(int terminal) {
  termios modes{};
  EXPECT_EQ(tcgetattr(terminal, &modes), 0);
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0;
}

TEST(AskedTerminal, ASignalWhileAskingGivesTheModesBack) {
  for (const int signal_number :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
        SIGPWR, SIGSTKFLT, SIGSYS, SIGTRAP, SIGPIPE, SIGRTMIN}) {
    int terminal = -1;
    const pid_t child = start_morav_on_a_pty(terminal, "xterm");
    ASSERT_GT(child, 0);
    // Until the modes change: the asking has begun.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (echoes_and_edits(terminal) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(echoes_and_edits(terminal)) << "morav never began to ask";
    kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_TRUE(echoes_and_edits(terminal)) << "after signal " << signal_number;
    close(terminal);
  }
}

}  // namespace
