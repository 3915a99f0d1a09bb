// SPDX-License-Identifier: GPL-2.0-or-later
// kavel in a pseudo-terminal, as a user's terminal sees it: CPU used and wake-ups while it
// waits for a key, how soon a typed key is echoed, and how many bytes reach the terminal
// for a typed character and for a whole chart page. The waiting and echo figures stand
// beside a reference measured in the same run on the same pseudo-terminal: `cat` blocked
// in read, and a raw `cat` echoing. Each figure is one line,
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>)
// and the exit status is 1 when one is over its budget.
//
// Usage: terminal_bench [path/to/kavel]
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSettle{300};  // longer than any pause of the title reveal
constexpr milliseconds kGiveUp{15000};
constexpr int kEchoKeys = 200;

constexpr double kEchoBudgetMs = 5.0;
constexpr double kCharacterBytesBudget = 32;
constexpr double kPageBytesBudget = 8192;

// kavel with the terminal as its controlling terminal, as a shell would start it.
pid_t start_kavel(bench::Terminal& terminal, const std::string& path) {
  return bench::start_on_terminal(terminal, {path},
                                  {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}});
}

// Drains the output until it has been quiet for `quiet`; the bytes read.
long settle(int fd, milliseconds quiet = kSettle) {
  long total = 0;
  const auto deadline = Clock::now() + kGiveUp;
  while (Clock::now() < deadline) {
    const long got = bench::read_some(fd, quiet);
    if (got < 0) bench::give_up("kavel ended unexpectedly");
    if (got == 0) return total;
    total += got;
  }
  return total;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Echo {
  double median_ms = 0;
  double median_bytes = 0;
};

// Types a digit and waits for its echo, then rubs it out again.
Echo echo_figures(int terminal) {
  std::vector<double> latencies;
  std::vector<double> bytes;
  for (int i = 0; i < kEchoKeys; ++i) {
    std::string shown;
    latencies.push_back(bench::echo_ms(terminal, shown));
    bytes.push_back(static_cast<double>(
        shown.size() + static_cast<std::size_t>(settle(terminal, milliseconds(30)))));
    bench::send(terminal, "\x7f");
    settle(terminal, milliseconds(30));
  }
  return Echo{median(latencies), median(bytes)};
}

// Answers the dialogue up to the first chart page, then the bytes of each later page.
long largest_chart_page(int terminal) {
  for (const char* answer : {"1\r", "10\r", "1990\r", "3\r", "5\r", "1960\r", "60\r", "A\r"}) {
    bench::send(terminal, answer);
    settle(terminal);
  }
  bench::send(terminal, "1");
  settle(terminal);
  long largest = 0;
  for (int page = 2; page <= 6; ++page) {
    bench::send(terminal, "\r");
    largest = std::max(largest, settle(terminal));
  }
  return largest;
}

// A resize makes the whole screen go out again, not just what changed.
long full_repaint(int terminal) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 81;
  ioctl(terminal, TIOCSWINSZ, &size);  // the kernel tells kavel with SIGWINCH
  return settle(terminal);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kavel = argc > 1 ? argv[1] : BIORHYTHM_BUILD_DIR "/kavel/kavel";
  if (access(kavel.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "terminal_bench: no kavel at %s (build it first)\n", kavel.c_str());
    return 2;
  }
  bench::Terminal terminal = bench::open_terminal(25, 80);
  const bench::Reference echo_reference{"raw cat on the same terminal",
                                        median(bench::raw_cat_echoes_ms(terminal, kEchoKeys))};
  const pid_t child = start_kavel(terminal, kavel);
  settle(terminal.master);
  bench::report_idle("at the title (space bar)", bench::idle_figures(terminal, child));
  bench::send(terminal.master, " ");
  settle(terminal.master);
  bench::report_idle("in line entry", bench::idle_figures(terminal, child));
  const Echo echo = echo_figures(terminal.master);
  bench::report("echo of a typed key, median of 200", echo.median_ms, "ms", kEchoBudgetMs,
                echo_reference);
  bench::report("bytes to the terminal for one typed character", echo.median_bytes, "bytes",
                kCharacterBytesBudget);
  bench::send(terminal.master, "\x7f\x7f\x7f");
  settle(terminal.master);
  bench::report("bytes to the terminal for the next chart page",
                static_cast<double>(largest_chart_page(terminal.master)), "bytes",
                kPageBytesBudget);
  bench::report("bytes to the terminal for a chart page repainted whole",
                static_cast<double>(full_repaint(terminal.master)), "bytes", kPageBytesBudget);
  bench::stop(child);
  return bench::over_budget_status("terminal_bench");
}
