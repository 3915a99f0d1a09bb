// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal that terminfo does not know, or that cannot move the cursor, is refused at once:
// morav asks it nothing about pictures first.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/morav/morav_on_a_pty.h"

namespace {

struct MoravRun {
  std::string shown;
  int status = 0;
};

MoravRun run_morav_with_term(const std::optional<std::string>& term) {
  int terminal = -1;
  const pid_t child = start_morav_on_a_pty(terminal, term);
  MoravRun run;
  if (child < 0) return run;
  char bytes[256];
  pollfd ready{terminal, POLLIN, 0};
  while (poll(&ready, 1, 5000) > 0) {
    const ssize_t count = read(terminal, bytes, sizeof bytes);
    if (count <= 0) break;  // the program has ended and closed its side
    run.shown.append(bytes, static_cast<std::size_t>(count));
  }
  kill(child, SIGKILL);  // only if it still waits on the terminal
  waitpid(child, &run.status, 0);
  close(terminal);
  return run;
}

TEST(RefusedTerminal, IsToldSoBeforeAnyQuestion) {
  const std::optional<std::string> terms[] = {"dumb", std::nullopt, "no-such-terminal"};
  for (const auto& term : terms) {
    const std::string name = term.value_or("(unset)");
    const MoravRun run = run_morav_with_term(term);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1)
        << name << ": status " << run.status;
    EXPECT_NE(run.shown.find("cannot use this terminal"), std::string::npos)
        << name << ": " << run.shown;
    EXPECT_EQ(run.shown.find('\x1b'), std::string::npos) << name << " was asked: " << run.shown;
  }
}

}  // namespace
