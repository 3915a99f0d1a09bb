// The time of the fastest of several runs of a piece of work: what the machine can do when
// nothing else gets in the way.
#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

namespace bench {

template <typename Work>
double best_ms(int runs, Work work) {
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace bench
