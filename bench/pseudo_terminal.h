// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal benchmarks share: a pseudo-terminal as a user's terminal emulator holds
// it, a program started on it, keys written to it and output read from it, `cat` on it as
// the reference, the CPU and wake-ups a program on it uses while it waits, and the figure
// lines "<figure>: <value> <unit> (budget <budget> <unit>[; reference <what>: <value> <unit>])".
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/stop_process.h"

namespace bench {

constexpr std::chrono::milliseconds kIdleSpan{3000};
constexpr std::chrono::milliseconds kReferenceStart{200};  // for cat to reach its read
constexpr std::chrono::milliseconds kEchoLimit{15000};     // a limit for failures only

// Ends the benchmark with status 2, saying why under the program's own name.
[[noreturn]] inline void give_up(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  std::exit(2);
}

struct Terminal {
  int master = -1;
  int slave = -1;  // the bench's own end, closed once the program has the terminal
  std::string name;
};

// `lines` x `columns` cells, with their size in pixels where it is given (a terminal
// presenter may take its cell size from it).
inline Terminal open_terminal(int lines, int columns, int cell_width = 0, int cell_height = 0) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(lines);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(columns * cell_width);
  size.ws_ypixel = static_cast<unsigned short>(lines * cell_height);
  Terminal terminal;
  char name[256] = {};
  if (openpty(&terminal.master, &terminal.slave, name, nullptr, &size) != 0) give_up("no pty");
  terminal.name = name;
  return terminal;
}

inline void close_terminal(Terminal& terminal) {
  if (terminal.slave >= 0) close(terminal.slave);
  close(terminal.master);
  terminal = {};
}

// A variable of the program's environment; no value: left out.
struct Variable {
  const char* name;
  const char* value;
};

// The program (argument 0 its path) with the terminal as its controlling terminal, in
// `folder` (none: this one), with the environment changed as given.
inline pid_t start_on_terminal(Terminal& terminal, const std::vector<std::string>& arguments,
                               std::initializer_list<Variable> environment,
                               const char* folder = nullptr) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) give_up("fork failed");
  if (pid == 0) {
    close(terminal.master);
    if (login_tty(terminal.slave) != 0) _exit(126);
    if (folder != nullptr && chdir(folder) != 0) _exit(126);
    for (const Variable& variable : environment) {
      if (variable.value == nullptr) {
        unsetenv(variable.name);
      } else {
        setenv(variable.name, variable.value, 1);
      }
    }
    execv(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  close(terminal.slave);
  terminal.slave = -1;
  return pid;
}

enum class CatOutput { Nowhere, Echoed };

// `cat` reading the terminal in a session of its own, so that it never takes the terminal
// from the program measured; its output goes back to the terminal, or nowhere.

inline pid_t start_cat(const Terminal& terminal, CatOutput output_to) {
  const pid_t pid = fork();
  if (pid < 0) give_up("fork failed");
  if (pid == 0) {
    setsid();
    const int input = open(terminal.name.c_str(), O_RDWR | O_NOCTTY);
    const int output = output_to == CatOutput::Echoed ? input : open("/dev/null", O_WRONLY);
    if (input < 0 || output < 0) _exit(126);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

inline void send(int fd, std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = write(fd, keys.data(), keys.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) give_up("the terminal took no keys");
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Reads what is there within `wait`; the number of bytes, -1 at the end of the output.
inline long read_some(int fd, std::chrono::milliseconds wait, std::string* into = nullptr) {
  pollfd wanted{fd, POLLIN, 0};
  const int ready = poll(&wanted, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return 0;
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return -1;
  if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
  return got;
}

// Types a digit and waits for it to come back, in milliseconds; what came back is added to
// `shown`.
inline double echo_ms(int terminal, std::string& shown) {
  using Clock = std::chrono::steady_clock;
  const auto typed = Clock::now();
  send(terminal, "7");
  while (shown.find('7') == std::string::npos) {
    if (read_some(terminal, kEchoLimit, &shown) <= 0) give_up("no echo");
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
}

// A raw cat alone on the terminal, `count` times: the echo that the terminal and the kernel
// allow. The terminal's modes are given back after.
inline std::vector<double> raw_cat_echoes_ms(Terminal& terminal, int count) {
  termios modes{};
  tcgetattr(terminal.slave, &modes);
  termios raw = modes;
  cfmakeraw(&raw);
  tcsetattr(terminal.slave, TCSANOW, &raw);
  const pid_t cat = start_cat(terminal, CatOutput::Echoed);
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    std::string shown;
    latencies.push_back(echo_ms(terminal.master, shown));
  }
  stop(cat);
  tcsetattr(terminal.slave, TCSANOW, &modes);
  return latencies;
}

// What a process has used so far, summed over its threads: CPU time from the scheduler's
// nanosecond account, and context switches (each time it blocked or was put aside).
struct Usage {
  double cpu_seconds = 0;
  long switches = 0;
};

inline Usage usage_of(pid_t pid) {
  Usage usage;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) give_up("the program has gone");
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    std::ifstream schedstat(task + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    usage.cpu_seconds += nanoseconds / 1e9;
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:") ||
          line.starts_with("nonvoluntary_ctxt_switches:")) {
        usage.switches += std::atol(line.c_str() + line.find(':') + 1);
      }
    }
  }
  closedir(folder);
  return usage;
}

struct Idle {
  double cpu_percent = 0;
  double wake_ups_per_second = 0;
};

inline Idle idle_between(const Usage& before, const Usage& after, double seconds) {
  return Idle{100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds,
              static_cast<double>(after.switches - before.switches) / seconds};
}

struct IdleFigures {
  Idle program;
  Idle reference;
};

// The program and a cat blocked in read on the same terminal, over the same span, while the
// terminal's output is drained as a terminal would.
inline IdleFigures idle_figures(const Terminal& terminal, pid_t program) {
  using Clock = std::chrono::steady_clock;
  const pid_t reference = start_cat(terminal, CatOutput::Nowhere);
  read_some(terminal.master, kReferenceStart);
  const Usage program_before = usage_of(program);
  const Usage reference_before = usage_of(reference);
  const auto start = Clock::now();
  const auto end = start + kIdleSpan;
  for (auto now = start; now < end; now = Clock::now()) {
    if (read_some(terminal.master,
                  std::chrono::duration_cast<std::chrono::milliseconds>(end - now)) < 0)
      give_up("the program ended while it waited");
  }
  const Usage program_after = usage_of(program);
  const Usage reference_after = usage_of(reference);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop(reference);
  return IdleFigures{idle_between(program_before, program_after, seconds),
                     idle_between(reference_before, reference_after, seconds)};
}

// ---- figure lines ----

struct Reference {
  std::string what;
  double value;
};

// The figures over their budgets so far, for the benchmark's end.
inline std::vector<std::string> over_budget;

inline void report(const std::string& figure, double value, const char* unit, double budget,
                   const std::optional<Reference>& reference = std::nullopt) {
  std::printf("%s: %.3f %s (budget %g %s", figure.c_str(), value, unit, budget, unit);
  if (reference)
    std::printf("; reference %s: %.3f %s", reference->what.c_str(), reference->value, unit);
  std::printf(")\n");
  std::fflush(stdout);
  if (value > budget) over_budget.push_back(figure);
}

// A program waiting `where` ("at the title") may use what the reference itself shows, on top
// of these budgets.
constexpr double kIdleCpuBudgetPercent = 0.05;
constexpr double kIdleWakeUpBudgetPerSecond = 0;

inline void report_idle(const std::string& where, const IdleFigures& figures) {
  const std::string reference = "cat blocked in read";
  report("CPU while waiting " + where, figures.program.cpu_percent, "%",
         kIdleCpuBudgetPercent + figures.reference.cpu_percent,
         Reference{reference, figures.reference.cpu_percent});
  report("wake-ups while waiting " + where, figures.program.wake_ups_per_second, "per second",
         kIdleWakeUpBudgetPerSecond + figures.reference.wake_ups_per_second,
         Reference{reference, figures.reference.wake_ups_per_second});
}

// The benchmark's exit status, each figure over its budget named on standard error.
inline int over_budget_status(const char* benchmark) {
  for (const std::string& figure : over_budget)
    std::fprintf(stderr, "%s: over budget: %s\n", benchmark, figure.c_str());
  return over_budget.empty() ? 0 : 1;
}

}  // namespace bench
