// SPDX-License-Identifier: GPL-2.0-or-later
// Ending a process a benchmark started: asked first, made to end if it will not.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>

namespace bench {

// SIGTERM, and SIGKILL for a process that has not ended a few seconds later; reaped either way.
inline void stop(pid_t pid) {
  using Clock = std::chrono::steady_clock;
  kill(pid, SIGTERM);
  const auto give_up = Clock::now() + std::chrono::seconds(3);
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace bench
