// SPDX-License-Identifier: GPL-2.0-or-later
// The time of the fastest of several runs of a piece of work: what the machine can do when
// nothing else gets in the way. Wall time by default; ThreadCpuClock counts only the CPU the
// calling thread spends.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace bench {

struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadCpuClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
  }
};

template <typename Clock = std::chrono::steady_clock, typename Work>
double best_ms(int runs, Work work) {
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace bench
