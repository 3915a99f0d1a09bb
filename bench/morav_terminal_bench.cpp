// SPDX-License-Identifier: GPL-2.0-or-later
// morav in a pseudo-terminal, as a user's terminal sees it: how soon after a key "+" at a
// finished month the next month has gone out to the terminal whole, and the CPU and
// wake-ups while morav waits at a finished month. Each way of showing pictures is measured
// in turn (sixel, the kitty graphics protocol, characters; MORAV_GRAPHICS forces it), on a
// terminal of 80x25 cells of 8x16 pixels, with no display to reach. The references are
// measured in the same run on the same kind of pseudo-terminal: a raw `cat` echoing a
// byte (what the terminal's transport itself takes), and `cat` blocked in read. Each
// figure is one line,
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>)
// and the exit status is 1 when one is over its budget.
//
// Usage: morav_terminal_bench [path/to/morav]   (started as `morav --terminal` in the
// folder of its title pictures)
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pseudo_terminal.h"
#include "bench/stop_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// 80x25 cells of 8x16 pixels; the pseudo-terminal tells their size in pixels too, which a
// terminal presenter may take its cell size from.
constexpr int kLines = 25;
constexpr int kColumns = 80;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// Quiet this long means the program has stopped writing: longer than any pause between
// two of its pictures (at most about 30 a second) and than its questions' time limit.
constexpr milliseconds kSettle{300};
constexpr milliseconds kStartSettle{1500};  // the title, after the questions at start
constexpr milliseconds kGiveUp{20000};
constexpr int kKeys = 40;
constexpr int kEchoes = 200;
// A birthday and a second date: the chart opens at March 1988.
constexpr std::string_view kBirthday = "5/12/1960-3/1/1988\r";

// The month after "+", median of the keys, for each way: sixel and characters as soon as a
// picture's bytes can be made and written, kitty's compressed RGB a little later. The worst
// key may take three times the median (a key waits at most a millisecond for its look).
struct KeyBudget {
  const char* graphics;
  double median_ms;
};
constexpr KeyBudget kKeyBudgets[] = {{"sixel", 1.5}, {"kitty", 3.0}, {"text", 1.5}};
constexpr double kWorstOfMedian = 3.0;

double key_budget_ms(std::string_view graphics) {
  for (const KeyBudget& budget : kKeyBudgets)
    if (graphics == budget.graphics) return budget.median_ms;
  bench::give_up("no budget for " + std::string(graphics));
}

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// morav with the terminal as its controlling terminal, as a shell over SSH would start it:
// no display to reach, not inside tmux or screen.
pid_t start_morav(bench::Terminal& terminal, const std::string& path, const std::string& folder,
                  const char* graphics) {
  return bench::start_on_terminal(terminal, {path, "--terminal"},
                                  {{"DISPLAY", nullptr},
                                   {"WAYLAND_DISPLAY", nullptr},
                                   {"WAYLAND_SOCKET", nullptr},
                                   {"SDL_VIDEODRIVER", nullptr},
                                   {"TMUX", nullptr},
                                   {"STY", nullptr},
                                   {"TERM", "xterm-256color"},
                                   {"COLORTERM", "truecolor"},
                                   {"LC_ALL", "C.UTF-8"},
                                   {"MORAV_GRAPHICS", graphics}},
                                  folder.c_str());
}

// The terminal's side of the questions a presenter asks, answered as a terminal of the way
// being measured would: the primary device attributes (4 is sixel), kitty's graphics query,
// the text area and the cell size in pixels.
class Answers {
 public:
  explicit Answers(std::string_view graphics) : graphics_(graphics) {}

  // Answers each whole question in what the program has written so far, of which `bytes`
  // came last.
  void answer(int terminal, std::string_view bytes) {
    written_.append(bytes);
    for (;;) {
      const std::size_t at = written_.find('\x1b', looked_);
      if (at == std::string::npos) {
        forget_before(written_.size());
        return;
      }
      const std::string_view rest = std::string_view(written_).substr(at);
      const std::size_t length = question_length(rest);
      if (length == 0) {
        // A question may still be cut short: look again from here when more has come.
        if (rest.size() < kLongestQuestion) {
          forget_before(at);
          return;
        }
        looked_ = at + 1;
        continue;
      }
      bench::send(terminal, reply_to(rest.substr(0, length)));
      looked_ = at + length;
    }
  }

 private:
  static constexpr std::size_t kLongestQuestion = 64;

  // The length of the question `text` begins with; 0 when it begins with none.
  static std::size_t question_length(std::string_view text) {
    for (const std::string_view question : {"\x1b[c", "\x1b[0c", "\x1b[14t", "\x1b[16t"}) {
      if (text.starts_with(question)) return question.size();
    }
    if (text.starts_with("\x1b_G")) {
      const std::size_t end = text.find("\x1b\\");
      if (end != std::string_view::npos &&
          text.substr(0, end).find("a=q") != std::string_view::npos)
        return end + 2;
    }
    return 0;
  }

  std::string reply_to(std::string_view question) const {
    if (question.starts_with("\x1b[14t"))
      return "\x1b[4;" + std::to_string(kLines * kCellHeight) + ";" +
             std::to_string(kColumns * kCellWidth) + "t";
    if (question.starts_with("\x1b[16t"))
      return "\x1b[6;" + std::to_string(kCellHeight) + ";" + std::to_string(kCellWidth) + "t";
    if (question.starts_with("\x1b_G")) {
      if (graphics_ != "kitty") return "";
      const std::size_t id = question.find("i=");
      if (id == std::string_view::npos) return "";
      const std::size_t end = question.find_first_of(",;", id);
      return "\x1b_G" + std::string(question.substr(id, end - id)) + ";OK\x1b\\";
    }
    return graphics_ == "sixel" ? "\x1b[?63;1;2;4;6;9;15;22c" : "\x1b[?62;22c";
  }

  // Keeps only what a question may still begin in.
  void forget_before(std::size_t at) {
    written_.erase(0, at);
    looked_ = 0;
  }

  std::string_view graphics_;
  std::string written_;
  std::size_t looked_ = 0;
};

// Reads the output until it has been quiet for `quiet`; the time of its last byte (`since`
// when none came) and the bytes read, answering the terminal's questions.
struct Settled {
  Clock::time_point last_byte;
  std::size_t bytes = 0;
};

Settled settle(int terminal, Answers& answers, Clock::time_point since,
               milliseconds quiet = kSettle, std::string* into = nullptr) {
  Settled settled{since, 0};
  const auto deadline = Clock::now() + kGiveUp;
  while (Clock::now() < deadline) {
    std::string bytes;
    const long got = bench::read_some(terminal, quiet, &bytes);
    if (got < 0) bench::give_up("morav ended unexpectedly");
    if (got == 0) return settled;
    settled.last_byte = Clock::now();
    settled.bytes += static_cast<std::size_t>(got);
    answers.answer(terminal, bytes);
    if (into != nullptr) into->append(bytes);
  }
  bench::give_up("morav's output never went quiet");
}

struct Spread {
  double median = 0;
  double worst = 0;
};

Spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Spread{values[values.size() / 2], values.back()};
}

// A raw cat alone on a terminal of its own: a byte written and read back, the transport's
// own time.
Spread reference_echo_ms() {
  bench::Terminal terminal = bench::open_terminal(kLines, kColumns, kCellWidth, kCellHeight);
  const Spread echo = spread_of(bench::raw_cat_echoes_ms(terminal, kEchoes));
  bench::close_terminal(terminal);
  return echo;
}

struct KeyFigures {
  Spread last_byte_ms;
  Spread first_byte_ms;
  Spread bytes;
};

// "+" at a finished month, each time once the month before has gone out whole.
KeyFigures key_figures(int terminal, Answers& answers) {
  std::vector<double> last_bytes;
  std::vector<double> first_bytes;
  std::vector<double> bytes;
  for (int key = 0; key < kKeys; ++key) {
    const auto typed = Clock::now();
    bench::send(terminal, "+");
    std::string opening;
    if (bench::read_some(terminal, kGiveUp, &opening) <= 0) bench::give_up("no month after \"+\"");
    const auto first = Clock::now();
    answers.answer(terminal, opening);
    const Settled settled = settle(terminal, answers, first);
    last_bytes.push_back(ms_between(typed, settled.last_byte));
    first_bytes.push_back(ms_between(typed, first));
    bytes.push_back(static_cast<double>(settled.bytes) + static_cast<double>(opening.size()));
  }
  return KeyFigures{spread_of(last_bytes), spread_of(first_bytes), spread_of(bytes)};
}

void note(const std::string& text) {
  std::printf("  %s\n", text.c_str());
  std::fflush(stdout);
}

// What each way's picture begins with: sixel's device control string, a kitty graphics
// command, an upper half block.
std::string_view mark_of(std::string_view graphics) {
  if (graphics == "sixel") return "\x1bP";
  if (graphics == "kitty") return "\x1b_G";
  return "\xe2\x96\x80";  // U+2580 in UTF-8
}

// morav from its start to a finished month, then the keys and the wait there.
void measure(const std::string& morav, const std::string& folder, const char* graphics,
             const Spread& echo) {
  bench::Terminal terminal = bench::open_terminal(kLines, kColumns, kCellWidth, kCellHeight);
  const pid_t child = start_morav(terminal, morav, folder, graphics);
  Answers answers(graphics);
  settle(terminal.master, answers, Clock::now(), kStartSettle);  // the title
  bench::send(terminal.master, " ");
  settle(terminal.master, answers, Clock::now());  // the birthday prompt
  bench::send(terminal.master, kBirthday);
  std::string month;
  settle(terminal.master, answers, Clock::now(), kStartSettle, &month);
  if (month.find(mark_of(graphics)) == std::string::npos)
    bench::give_up(std::string("the month chart came without the marks of ") + graphics);

  const std::string where = std::string(" (") + graphics + ")";
  const KeyFigures keys = key_figures(terminal.master, answers);
  bench::report("key \"+\" at a finished month to the next month's last byte, median of " +
                    std::to_string(kKeys) + where,
                keys.last_byte_ms.median, "ms", key_budget_ms(graphics),
                bench::Reference{"raw cat echoing a byte, median", echo.median});
  bench::report("key \"+\" at a finished month to the next month's last byte, worst of " +
                    std::to_string(kKeys) + where + ", within 3 times the median",
                keys.last_byte_ms.worst, "ms", kWorstOfMedian * keys.last_byte_ms.median,
                bench::Reference{"raw cat echoing a byte, worst", echo.worst});
  char line[200];
  std::snprintf(line, sizeof line,
                "%s: the first byte after \"+\" in %.3f ms (median; worst %.3f ms); %.0f bytes "
                "a month (median; most %.0f)",
                graphics, keys.first_byte_ms.median, keys.first_byte_ms.worst, keys.bytes.median,
                keys.bytes.worst);
  note(line);

  bench::report_idle("at a finished month" + where, bench::idle_figures(terminal, child));
  bench::stop(child);
  bench::close_terminal(terminal);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BIORHYTHM_BUILD_DIR "/morav";
  const std::string morav = argc > 1 ? argv[1] : folder + "/morav";
  if (access(morav.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "morav_terminal_bench: no morav at %s (build it first)\n", morav.c_str());
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const Spread echo = reference_echo_ms();
  for (const char* graphics : {"sixel", "kitty", "text"}) measure(morav, folder, graphics, echo);
  return bench::over_budget_status("morav_terminal_bench");
}
