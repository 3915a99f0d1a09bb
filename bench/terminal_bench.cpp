// kavel in a pseudo-terminal, as a user's terminal sees it: CPU used while it waits for a
// key, how soon a typed key is echoed, and how many bytes reach the terminal for a typed
// character and for a whole chart page. Each figure is printed beside its budget; the
// exit status is 1 when one is over.
//
// Usage: terminal_bench [path/to/kavel]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSettle{300};  // longer than any pause of the title reveal
constexpr milliseconds kGiveUp{15000};
constexpr milliseconds kIdleSpan{10000};
constexpr int kEchoKeys = 200;

constexpr double kIdleCpuBudgetPercent = 1.0;
constexpr double kEchoBudgetMs = 5.0;
constexpr double kCharacterBytesBudget = 32;
constexpr double kPageBytesBudget = 8192;

struct Child {
  pid_t pid = -1;
  int terminal = -1;
};

Child start_kavel(const std::string& path) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Child child;
  child.pid = forkpty(&child.terminal, nullptr, nullptr, &size);
  if (child.pid < 0) {
    std::perror("forkpty");
    std::exit(2);
  }
  if (child.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    std::perror(path.c_str());
    _exit(127);
  }
  return child;
}

// Reads what is there within `wait`; the number of bytes, -1 at the end of the output.
long read_some(int fd, milliseconds wait, std::string* into = nullptr) {
  pollfd wanted{fd, POLLIN, 0};
  const int ready = poll(&wanted, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return 0;
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return -1;
  if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
  return got;
}

// Drains the output until it has been quiet for `quiet`; the bytes read.
long settle(int fd, milliseconds quiet = kSettle) {
  long total = 0;
  const auto give_up = Clock::now() + kGiveUp;
  while (Clock::now() < give_up) {
    const long got = read_some(fd, quiet);
    if (got < 0) {
      std::fprintf(stderr, "kavel ended unexpectedly\n");
      std::exit(2);
    }
    if (got == 0) return total;
    total += got;
  }
  return total;
}

void send(int fd, std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = write(fd, keys.data(), keys.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) std::exit(2);
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

// CPU time of a process so far, from the scheduler's nanosecond account.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  stat >> nanoseconds;
  return nanoseconds / 1e9;
}

// Keeps draining the terminal (as a terminal would) while the program idles.
double idle_cpu_percent(const Child& child) {
  const double before = cpu_seconds(child.pid);
  const auto start = Clock::now();
  while (Clock::now() - start < kIdleSpan) read_some(child.terminal, milliseconds(100));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (cpu_seconds(child.pid) - before) / seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Echo {
  double median_ms = 0;
  double median_bytes = 0;
};

// Types a digit and waits for it to come back, then rubs it out again.
Echo echo_figures(const Child& child) {
  std::vector<double> latencies;
  std::vector<double> bytes;
  for (int i = 0; i < kEchoKeys; ++i) {
    std::string shown;
    const auto typed = Clock::now();
    send(child.terminal, "7");
    while (shown.find('7') == std::string::npos) {
      if (read_some(child.terminal, kGiveUp, &shown) <= 0) std::exit(2);
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
    bytes.push_back(static_cast<double>(
        shown.size() + static_cast<std::size_t>(settle(child.terminal, milliseconds(30)))));
    send(child.terminal, "\x7f");
    settle(child.terminal, milliseconds(30));
  }
  return Echo{median(latencies), median(bytes)};
}

// Answers the dialogue up to the first chart page, then the bytes of each later page.
long largest_chart_page(const Child& child) {
  for (const char* answer : {"1\r", "10\r", "1990\r", "3\r", "5\r", "1960\r", "60\r", "A\r"}) {
    send(child.terminal, answer);
    settle(child.terminal);
  }
  send(child.terminal, "1");
  settle(child.terminal);
  long largest = 0;
  for (int page = 2; page <= 6; ++page) {
    send(child.terminal, "\r");
    largest = std::max(largest, settle(child.terminal));
  }
  return largest;
}

// A resize makes the whole screen go out again, not just what changed.
long full_repaint(const Child& child) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 81;
  ioctl(child.terminal, TIOCSWINSZ, &size);  // the kernel tells kavel with SIGWINCH
  return settle(child.terminal);
}

bool report(const char* what, double figure, double budget, const char* unit) {
  const bool within = figure <= budget;
  std::printf("%-56s %10.2f %-6s (budget %g %s)%s\n", what, figure, unit, budget, unit,
              within ? "" : "  OVER BUDGET");
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kavel = argc > 1 ? argv[1] : BIORHYTHM_BUILD_DIR "/kavel/kavel";
  if (access(kavel.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "terminal_bench: no kavel at %s (build it first)\n", kavel.c_str());
    return 2;
  }
  const Child child = start_kavel(kavel);
  settle(child.terminal);
  bool within = true;
  within &= report("CPU while waiting at the title (space bar)", idle_cpu_percent(child),
                   kIdleCpuBudgetPercent, "%");
  send(child.terminal, " ");
  settle(child.terminal);
  within &= report("CPU while waiting in line entry", idle_cpu_percent(child),
                   kIdleCpuBudgetPercent, "%");
  const Echo echo = echo_figures(child);
  within &= report("echo of a typed key, median of 200", echo.median_ms, kEchoBudgetMs, "ms");
  within &= report("bytes to the terminal for one typed character", echo.median_bytes,
                   kCharacterBytesBudget, "bytes");
  send(child.terminal, "\x7f\x7f\x7f");
  settle(child.terminal);
  within &= report("bytes to the terminal for the next chart page",
                   static_cast<double>(largest_chart_page(child)), kPageBytesBudget, "bytes");
  within &= report("bytes to the terminal for a chart page repainted whole",
                   static_cast<double>(full_repaint(child)), kPageBytesBudget, "bytes");
  kill(child.pid, SIGTERM);
  waitpid(child.pid, nullptr, 0);
  return within ? 0 : 1;
}
