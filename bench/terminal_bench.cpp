// kavel in a pseudo-terminal, as a user's terminal sees it: CPU used and wake-ups while it
// waits for a key, how soon a typed key is echoed, and how many bytes reach the terminal
// for a typed character and for a whole chart page. The waiting and echo figures stand
// beside a reference measured in the same run on the same pseudo-terminal: `cat` blocked
// in read, and a raw `cat` echoing. Each figure is one line,
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>)
// and the exit status is 1 when one is over its budget.
//
// Usage: terminal_bench [path/to/kavel]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSettle{300};  // longer than any pause of the title reveal
constexpr milliseconds kGiveUp{15000};
constexpr milliseconds kIdleSpan{3000};
constexpr milliseconds kReferenceStart{200};  // for cat to reach its read
constexpr int kEchoKeys = 200;

// A waiting program may use what a process blocked in read uses, and hardly more.
constexpr double kIdleCpuBudgetPercent = 0.05;
constexpr double kIdleWakeUpBudgetPerSecond = 0;
constexpr double kEchoBudgetMs = 5.0;
constexpr double kCharacterBytesBudget = 32;
constexpr double kPageBytesBudget = 8192;

[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "terminal_bench: %s\n", why);
  std::exit(2);
}

struct Terminal {
  int master = -1;
  int slave = -1;  // the bench's own end, closed once kavel has the terminal
  std::string name;
};

Terminal open_terminal() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Terminal terminal;
  char name[256] = {};
  if (openpty(&terminal.master, &terminal.slave, name, nullptr, &size) != 0) give_up("no pty");
  terminal.name = name;
  return terminal;
}

// kavel with the terminal as its controlling terminal, as a shell would start it.
pid_t start_kavel(Terminal& terminal, const std::string& path) {
  const pid_t pid = fork();
  if (pid < 0) give_up("fork failed");
  if (pid == 0) {
    close(terminal.master);
    if (login_tty(terminal.slave) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    std::perror(path.c_str());
    _exit(127);
  }
  close(terminal.slave);
  terminal.slave = -1;
  return pid;
}

// `cat` reading the terminal in a session of its own, so that it never takes the terminal
// from kavel; with `echo` its output goes back to the terminal, else nowhere.
pid_t start_cat(const Terminal& terminal, bool echo) {
  const pid_t pid = fork();
  if (pid < 0) give_up("fork failed");
  if (pid == 0) {
    setsid();
    const int input = open(terminal.name.c_str(), O_RDWR | O_NOCTTY);
    const int output = echo ? input : open("/dev/null", O_WRONLY);
    if (input < 0 || output < 0) _exit(126);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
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
  const auto deadline = Clock::now() + kGiveUp;
  while (Clock::now() < deadline) {
    const long got = read_some(fd, quiet);
    if (got < 0) give_up("kavel ended unexpectedly");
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

// What a process has used so far, summed over its threads: CPU time from the scheduler's
// nanosecond account, and context switches (each time it blocked or was put aside).
struct Usage {
  double cpu_seconds = 0;
  long switches = 0;
};

Usage usage_of(pid_t pid) {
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

Idle idle_between(const Usage& before, const Usage& after, double seconds) {
  return Idle{100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds,
              static_cast<double>(after.switches - before.switches) / seconds};
}

struct IdleFigures {
  Idle program;
  Idle reference;
};

// kavel and a cat blocked in read on the same terminal, over the same span, while the
// terminal's output is drained as a terminal would.
IdleFigures idle_figures(const Terminal& terminal, pid_t program) {
  const pid_t reference = start_cat(terminal, false);
  read_some(terminal.master, kReferenceStart);
  const Usage program_before = usage_of(program);
  const Usage reference_before = usage_of(reference);
  const auto start = Clock::now();
  const auto end = start + kIdleSpan;
  for (auto now = start; now < end; now = Clock::now()) {
    read_some(terminal.master, std::chrono::duration_cast<milliseconds>(end - now));
  }
  const Usage program_after = usage_of(program);
  const Usage reference_after = usage_of(reference);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop(reference);
  return IdleFigures{idle_between(program_before, program_after, seconds),
                     idle_between(reference_before, reference_after, seconds)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Types a digit and waits for it to come back; what came back is added to `shown`.
double echo_ms(int terminal, std::string& shown) {
  const auto typed = Clock::now();
  send(terminal, "7");
  while (shown.find('7') == std::string::npos) {
    if (read_some(terminal, kGiveUp, &shown) <= 0) give_up("no echo");
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
}

// A raw cat alone on the terminal: the echo that the terminal and the kernel allow.
double reference_echo_ms(Terminal& terminal) {
  termios modes{};
  tcgetattr(terminal.slave, &modes);
  termios raw = modes;
  cfmakeraw(&raw);
  tcsetattr(terminal.slave, TCSANOW, &raw);
  const pid_t cat = start_cat(terminal, true);
  std::vector<double> latencies;
  for (int i = 0; i < kEchoKeys; ++i) {
    std::string shown;
    latencies.push_back(echo_ms(terminal.master, shown));
  }
  stop(cat);
  tcsetattr(terminal.slave, TCSANOW, &modes);
  return median(latencies);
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
    latencies.push_back(echo_ms(terminal, shown));
    bytes.push_back(static_cast<double>(
        shown.size() + static_cast<std::size_t>(settle(terminal, milliseconds(30)))));
    send(terminal, "\x7f");
    settle(terminal, milliseconds(30));
  }
  return Echo{median(latencies), median(bytes)};
}

// Answers the dialogue up to the first chart page, then the bytes of each later page.
long largest_chart_page(int terminal) {
  for (const char* answer : {"1\r", "10\r", "1990\r", "3\r", "5\r", "1960\r", "60\r", "A\r"}) {
    send(terminal, answer);
    settle(terminal);
  }
  send(terminal, "1");
  settle(terminal);
  long largest = 0;
  for (int page = 2; page <= 6; ++page) {
    send(terminal, "\r");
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

struct Reference {
  const char* what;
  double value;
};

std::vector<std::string> over_budget;

void report(const char* figure, double value, const char* unit, double budget,
            const Reference* reference = nullptr) {
  std::printf("%s: %.3f %s (budget %g %s", figure, value, unit, budget, unit);
  if (reference != nullptr)
    std::printf("; reference %s: %.3f %s", reference->what, reference->value, unit);
  std::printf(")\n");
  if (value > budget) over_budget.emplace_back(figure);
}

// A waiting figure may use what the reference itself shows, on top of its own budget.
void report_idle(const char* where, const IdleFigures& figures) {
  const std::string cpu = std::string("CPU while waiting ") + where;
  const std::string wake_ups = std::string("wake-ups while waiting ") + where;
  const Reference cpu_reference{"cat blocked in read", figures.reference.cpu_percent};
  const Reference wake_up_reference{"cat blocked in read", figures.reference.wake_ups_per_second};
  report(cpu.c_str(), figures.program.cpu_percent, "%",
         kIdleCpuBudgetPercent + figures.reference.cpu_percent, &cpu_reference);
  report(wake_ups.c_str(), figures.program.wake_ups_per_second, "per second",
         kIdleWakeUpBudgetPerSecond + figures.reference.wake_ups_per_second, &wake_up_reference);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kavel = argc > 1 ? argv[1] : BIORHYTHM_BUILD_DIR "/kavel/kavel";
  if (access(kavel.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "terminal_bench: no kavel at %s (build it first)\n", kavel.c_str());
    return 2;
  }
  Terminal terminal = open_terminal();
  const Reference echo_reference{"raw cat on the same terminal", reference_echo_ms(terminal)};
  const pid_t child = start_kavel(terminal, kavel);
  settle(terminal.master);
  report_idle("at the title (space bar)", idle_figures(terminal, child));
  send(terminal.master, " ");
  settle(terminal.master);
  report_idle("in line entry", idle_figures(terminal, child));
  const Echo echo = echo_figures(terminal.master);
  report("echo of a typed key, median of 200", echo.median_ms, "ms", kEchoBudgetMs,
         &echo_reference);
  report("bytes to the terminal for one typed character", echo.median_bytes, "bytes",
         kCharacterBytesBudget);
  send(terminal.master, "\x7f\x7f\x7f");
  settle(terminal.master);
  report("bytes to the terminal for the next chart page",
         static_cast<double>(largest_chart_page(terminal.master)), "bytes", kPageBytesBudget);
  report("bytes to the terminal for a chart page repainted whole",
         static_cast<double>(full_repaint(terminal.master)), "bytes", kPageBytesBudget);
  stop(child);
  for (const std::string& figure : over_budget)
    std::fprintf(stderr, "terminal_bench: over budget: %s\n", figure.c_str());
  return over_budget.empty() ? 0 : 1;
}
