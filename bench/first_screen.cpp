// SPDX-License-Identifier: GPL-2.0-or-later
// How soon kavel's title shows on a pseudo-terminal: from the start of the process to its
// title box (the box's last corner on the terminal), and to the end of the banner reveal
// (the output falls quiet at the space-bar wait). The reference, started the same way on
// the same kind of terminal, is a bare ncurses program that draws the same box at once:
// this program itself, run as `first_screen --reference`. Medians of a few starts, the
// two taking turns. Exits 1 when a budget fails.
//
// Usage: first_screen [path/to/kavel]
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/stop_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kStarts = 5;
constexpr milliseconds kQuiet{300};  // longer than any pause of the title reveal
constexpr milliseconds kGiveUp{10000};
constexpr double kFirstScreenBudgetMs = 100;
constexpr double kRevealBudgetMs = 1500;
// The title box's bottom-right corner, the last of it on the terminal, in UTF-8.
constexpr std::string_view kLastCorner = "\xe2\x95\x9d";

struct Start {
  double first_screen_ms = 0;
  double quiet_ms = 0;  // the last output before the terminal fell quiet
};

using bench::stop;

std::optional<Start> time_start(const std::vector<std::string>& command) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const auto started = Clock::now();
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    std::exit(2);
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    std::perror(arguments[0]);
    _exit(127);
  }
  const auto since_start = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  };
  std::string shown;
  std::optional<double> first_screen;
  double last_output = 0;
  for (;;) {
    pollfd wanted{terminal, POLLIN, 0};
    const int wait_ms = static_cast<int>(first_screen ? kQuiet.count() : kGiveUp.count());
    if (poll(&wanted, 1, wait_ms) <= 0) break;
    char buffer[65536];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;
    last_output = since_start();
    shown.append(buffer, static_cast<std::size_t>(got));
    if (!first_screen && shown.find(kLastCorner) != std::string::npos) first_screen = last_output;
    if (since_start() > static_cast<double>(kGiveUp.count())) break;
  }
  stop(pid);
  close(terminal);
  if (!first_screen) return std::nullopt;
  return Start{*first_screen, last_output};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The reference: the title box drawn in one go, then a wait for a key.
int draw_reference_box() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  std::wstring top = L"\u2554" + std::wstring(54, L'\u2550') + L"\u2557";
  std::wstring side = L"\u2551" + std::wstring(54, L' ') + L"\u2551";
  std::wstring bottom = L"\u255a" + std::wstring(54, L'\u2550') + L"\u255d";
  mvaddwstr(4, 11, top.c_str());
  for (int row = 5; row < 18; ++row) mvaddwstr(row, 11, side.c_str());
  mvaddwstr(18, 11, bottom.c_str());
  refresh();
  getch();
  endwin();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--reference") return draw_reference_box();
  const std::string kavel = argc > 1 ? argv[1] : BIORHYTHM_BUILD_DIR "/kavel/kavel";
  if (access(kavel.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "first_screen: no kavel at %s (build it first)\n", kavel.c_str());
    return 2;
  }
  const std::string self = "/proc/self/exe";
  char own_path[4096];
  const ssize_t length = readlink(self.c_str(), own_path, sizeof own_path - 1);
  if (length <= 0) {
    std::perror(self.c_str());
    return 2;
  }
  const std::string reference(own_path, static_cast<std::size_t>(length));

  std::vector<double> first_screens;
  std::vector<double> reveals;
  std::vector<double> reference_screens;
  for (int start = 0; start < kStarts; ++start) {
    const std::optional<Start> shown = time_start({kavel});
    const std::optional<Start> bare = time_start({reference, "--reference"});
    if (!shown || !bare) {
      std::fprintf(stderr, "first_screen: %s showed no title box within %lld ms\n",
                   shown ? "the reference" : "kavel", static_cast<long long>(kGiveUp.count()));
      return 2;
    }
    first_screens.push_back(shown->first_screen_ms);
    reveals.push_back(shown->quiet_ms);
    reference_screens.push_back(bare->first_screen_ms);
  }
  const double first_screen = median(first_screens);
  const double reveal = median(reveals);
  const double reference_screen = median(reference_screens);
  const bool first_ok = first_screen <= kFirstScreenBudgetMs;
  const bool reveal_ok = reveal <= kRevealBudgetMs;
  std::printf(
      "first screen, start to kavel's title box: %.1f ms (budget <= %.0f ms; reference a bare "
      "ncurses program drawing the box: %.1f ms)%s\n",
      first_screen, kFirstScreenBudgetMs, reference_screen, first_ok ? "" : " OVER BUDGET");
  std::printf(
      "title revealed, start to the space-bar wait: %.1f ms (budget <= %.0f ms; reference a bare "
      "ncurses program drawing the box: %.1f ms)%s\n",
      reveal, kRevealBudgetMs, reference_screen, reveal_ok ? "" : " OVER BUDGET");
  return first_ok && reveal_ok ? 0 : 1;
}
