// SPDX-License-Identifier: GPL-2.0-or-later
// morav's speed. On the model: a whole month chart. In the window, on a private X server
// (bench/window_bench.sh starts it): a key pressed while a month is drawn until the window
// shows the next month, the wait at a finished month, and the dissolve's length on this
// machine and on one simulated at half its speed. Keys go in through the X server (XTest) as
// a keyboard's would, and a picture counts as shown once the X server reports it drawn in
// the window (DAMAGE, on a connection of the benchmark's own). The reference for a month
// change is a bare SDL2 program in a window of the same size, showing a new streamed picture
// per key; morav's window scales to the nearest pixel as the reference does. Every line reads
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>) <verdict>
// and the exit status is 1 when a figure misses its budget.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/best_of.h"
#include "bench/month_figures.h"
#include "bench/stop_process.h"
#include "console/platform/picture_look.h"
#include "console/platform/scripted/scripted.h"
#include "console/platform/window/window.h"
#include "console/text_console.h"
#include "morav/dissolve.h"
#include "morav/month_chart.h"
#include "morav/navigation.h"

// Last: Xlib's macros (None, Status, True...) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kModelRuns = 21;
constexpr double kModelBudgetMs = 2.0;
constexpr int kTrials = 40;              // keys while drawing, and as many at a finished month
constexpr double kFrameBudgetMs = 17.0;  // one frame at 60 Hz, 16.7 ms
constexpr std::chrono::microseconds kDrawingStretch{10};
// The window looks for keys about once a millisecond while the program draws.
constexpr double kKeyReadBudgetMs = 1.5;
constexpr milliseconds kIdleWait{5000};
constexpr double kIdleCpuBudgetPercent = 0.1;
constexpr double kDissolveShortest = 1.0;
constexpr double kDissolveLongest = 2.0;
constexpr std::chrono::seconds kGiveUp{180};

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double process_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long thread_sleeps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);  // the waiting thread's own sleeps
  return usage.ru_nvcsw;
}

using bench::may_1988;
using bench::note;
using bench::report;

// ---- the model ----

void measure_model() {
  console::ScriptedPlatform platform;
  console::TextConsole console(platform, "morav_bench");
  console.set_screen_mode(console::ScreenMode::Graphics640x350, 0, 0);
  const morav::MonthView view = may_1988();
  const double chart_ms = bench::best_ms<bench::ThreadCpuClock>(kModelRuns, [&] {
    if (morav::draw_month(console, view).drawing != morav::Drawing::Finished)
      throw std::runtime_error("the chart on the model was cut short");
  });
  struct Lit {
    int x, y, colour;
  };
  std::vector<Lit> lit;
  const console::GraphicsPage& page = console.graphics().page(0);
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      const int colour = page[static_cast<std::size_t>(y * console::kGraphicsWidth + x)];
      if (colour != 0) lit.push_back({x, y, colour});
    }
  }
  const double pixels_ms = bench::best_ms<bench::ThreadCpuClock>(kModelRuns, [&] {
    for (const Lit& pixel : lit) console.set_pixel(pixel.x, pixel.y, pixel.colour);
  });
  report("a whole month chart (May 1988) on the model, CPU", chart_ms, "ms",
         "< " + std::to_string(static_cast<int>(kModelBudgetMs)) + " ms", chart_ms < kModelBudgetMs,
         "set_pixel for each of the chart's " + std::to_string(lit.size()) + " lit pixels",
         pixels_ms, "ms");
}

// ---- keys through the X server ----

enum class Key { Plus, Escape };

// A keyboard of its own on the X server: a second connection that sends key presses with
// XTest, which the server hands to the focused window as it would a real keyboard's.
class XKeyboard {
 public:
  XKeyboard() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no X display for the keyboard");
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
      XCloseDisplay(display_);
      throw std::runtime_error("the X server has no XTEST extension");
    }
    plus_ = XKeysymToKeycode(display_, XK_KP_Add);
    escape_ = XKeysymToKeycode(display_, XK_Escape);
    if (plus_ == 0 || escape_ == 0) {
      XCloseDisplay(display_);
      throw std::runtime_error("the X keyboard has no keypad plus or no Escape");
    }
  }
  ~XKeyboard() { XCloseDisplay(display_); }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // Down and up, sent at once without waiting for the server.
  void press(Key key) {
    const KeyCode code = key == Key::Plus ? plus_ : escape_;
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  // The tool's own latency: a key sent and the server's answer that it has taken it.
  double round_trip_ms(Key key) {
    const auto start = Clock::now();
    press(key);
    XSync(display_, False);
    return ms_between(start, Clock::now());
  }

  // Keys to the window, whatever the pointer does; no window manager runs here.
  void focus(Window window) {
    for (int tries = 0; tries < 200; ++tries) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        return;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    throw std::runtime_error("the window never showed on the X server");
  }

 private:
  ::Display* display_;
  KeyCode plus_ = 0;
  KeyCode escape_ = 0;
};

Window x_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    throw std::runtime_error("the window is no X11 window");
  return info.info.x11.window;
}

// The pictures that reach a window, seen from a connection of our own: the X server reports
// each drawing into the window (DAMAGE, every drawing as its own rectangles), and the window
// sends each picture in one drawing. Opened before the window's own connection, so the
// server hands us a drawing's report no later than its answer to the window's sync: a
// picture is counted by the time the window's call that sent it returns.
class PictureWatch {
 public:
  PictureWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no X display to watch the window on");
    int error_base = 0;
    if (XDamageQueryExtension(display_, &damage_event_, &error_base) == 0) {
      XCloseDisplay(display_);
      throw std::runtime_error("the X server has no DAMAGE extension");
    }
  }
  ~PictureWatch() { XCloseDisplay(display_); }
  PictureWatch(const PictureWatch&) = delete;
  PictureWatch& operator=(const PictureWatch&) = delete;

  // From now, the pictures drawn into the window count.
  void watch(Window window) {
    XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0) XNextEvent(display_, &event);
  }

  // How many pictures the window has been sent so far. Look::WhenDue looks at the connection
  // only every kLookEvery: the program asks for keys thousands of times a month, and a look
  // at each would slow it (a picture is then counted at most that much late, never early).
  enum class Look { Now, WhenDue };
  long count(Look look = Look::Now) {
    const auto now = Clock::now();
    if (look == Look::WhenDue && now - last_look_ < kLookEvery) return pictures_;
    last_look_ = now;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    if (XEventsQueued(display_, QueuedAlready) == 0 && poll(&connection, 1, 0) <= 0)
      return pictures_;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != damage_event_ + XDamageNotify) continue;
      // A drawing's rectangles come as one event each, "more" on all but its last.
      if (reinterpret_cast<const XDamageNotifyEvent&>(event).more == False) ++pictures_;
    }
    return pictures_;
  }

 private:
  static constexpr std::chrono::microseconds kLookEvery{20};
  ::Display* display_;
  int damage_event_ = 0;
  long pictures_ = 0;
  Clock::time_point last_look_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// ---- the window, watched ----

enum class Speed { ThisMachine, HalfAsFast };
enum class KeyCase { WhileDrawing, AtFinishedMonth };

// A key's way to the screen: sent to the X server, read by the program, its month's first
// picture presented, and that picture in the window. At a finished month also: the first
// picture in the window after the key, the finished month in the window, and how many
// pictures went to the window on the way.
struct KeyTimes {
  Clock::time_point sent, picked, presented, shown;
  Clock::time_point first_change, complete;
  long renders_at_pickup = 0;
  long renders = 0;
  double total_ms() const { return ms_between(sent, shown); }
};

struct Waited {
  double cpu_percent = 0;
  double wake_ups = 0;
};

// Stands between the console and the window. It times what the window shows, sends the
// keys of the navigation trials at their moments, and can make the machine half as fast:
// every stretch of the program's own work between two calls to the window is followed by
// a spin as long, every call by as long again (a present by sleeping, as the X server's
// share of it is not ours to spin), while sleeps and waits keep their length.
class WatchedWindow final : public console::Presenter, public console::Keyboard {
 public:
  WatchedWindow(console::WindowPresenter& window, XKeyboard& keyboard, PictureWatch& pictures)
      : window_(window), keyboard_(keyboard), pictures_(pictures) {}

  void set_speed(Speed speed) {
    speed_ = speed;
    last_leave_ = Clock::now();
  }

  // Keys for run_month_chart: kTrials "+" as the program starts waiting at a finished month,
  // kTrials at random curve columns of a drawing, one "+" after kIdleWait at a finished
  // month, then Escape.
  void start_trials(const morav::MonthView& view) {
    trials_on_ = true;
    view_ = view;
    plan_next_injection();
  }

  const std::vector<KeyTimes>& latencies(KeyCase key_case) const {
    return key_case == KeyCase::WhileDrawing ? drawing_ : finished_;
  }
  Waited idle() const { return idle_; }
  // The idle wait's key, once its sender thread has ended.
  std::optional<KeyTimes> idle_key() {
    if (idle_sender_.joinable()) idle_sender_.join();
    if (!idle_times_) return std::nullopt;
    KeyTimes times = *idle_times_;
    times.sent = Clock::time_point{Clock::duration{idle_key_sent_.load(std::memory_order_acquire)}};
    return times;
  }
  const std::vector<Clock::time_point>& present_times() const { return presents_; }
  void forget_presents() { presents_.clear(); }

  // Presenter and Keyboard
  void present(const console::Display& display) override {
    enter();
    note_title(display);
    const auto start = Clock::now();
    window_.present(display);
    const auto took = Clock::now() - start;
    presents_.push_back(start);
    if (speed_ == Speed::HalfAsFast) std::this_thread::sleep_for(took);
    leave();
  }
  void bell() override {
    doubled([&] {
      window_.bell();
      return 0;
    });
  }
  std::string read_key() override {
    std::string key = doubled([&] { return window_.read_key(); });
    if (trials_on_) after_read(key);
    return key;
  }
  void wait_for_input(milliseconds limit) override {
    enter();
    if (trials_on_ && limit == console::kNoTimeLimit) {
      waiting_ = true;
      wait_at_finished_month();
    } else {
      window_.wait_for_input(limit);
    }
    leave();
  }
  void discard_keys() override {
    doubled([&] {
      window_.discard_keys();
      return 0;
    });
  }
  bool wait_for_key_press(milliseconds limit) override {
    enter();
    const bool pressed = window_.wait_for_key_press(limit);
    leave();
    return pressed;
  }
  bool break_requested() override {
    return doubled([&] { return window_.break_requested(); });
  }
  milliseconds now() noexcept override { return window_.now(); }
  void sleep(milliseconds duration) override {
    enter();
    window_.sleep(duration);
    leave();
  }
  void report(std::string_view text) override { window_.report(text); }
  void wait_for_any_key_on_report() override { window_.wait_for_any_key_on_report(); }

 private:
  struct Trial {
    Trial(Clock::time_point sent, std::string month_title) : title(std::move(month_title)) {
      times.sent = sent;
    }
    std::string title;  // of the month the key brings
    KeyTimes times;
    std::optional<KeyCase> key_case;
    bool title_presented = false;
    long renders_before = 0;
    bool idle = false;
    bool sent_while_drawing = false;
  };

  // ---- half speed ----
  void spin(Clock::duration length) {
    const auto until = Clock::now() + length;
    while (Clock::now() < until) {
    }
  }
  void enter() {
    if (speed_ == Speed::HalfAsFast) spin(Clock::now() - last_leave_);
  }
  void leave(PictureWatch::Look look = PictureWatch::Look::Now) {
    last_leave_ = Clock::now();
    if (trials_on_) {
      note_renders(look);
      check_shown();
    }
  }
  template <typename Call>
  auto doubled(Call call) -> decltype(call()) {
    enter();
    const auto start = Clock::now();
    auto result = call();
    if (speed_ == Speed::HalfAsFast) spin(Clock::now() - start);
    leave(PictureWatch::Look::WhenDue);  // the program's many looks for keys
    return result;
  }

  // ---- the trials ----
  int polls_per_drawing() const { return 3 * (morav::last_day_x(view_) - morav::kChartLeft + 1); }
  void plan_next_injection() {
    // Anywhere on the curves but their last columns, so the key still finds the drawing.
    std::uniform_int_distribution<int> column(1, polls_per_drawing() - 256);
    inject_at_ = column(random_);
  }
  std::string next_title() const { return morav::month_title(*morav::moved_view(view_, "+")); }
  int count(KeyCase key_case) const { return static_cast<int>(latencies(key_case).size()); }

  // A timed "+" starts a trial; an untimed one only starts a drawing for the next trial.
  enum class Timed { No, Yes };
  void send_plus(Timed timed) {
    if (timed == Timed::Yes) {
      trial_ = Trial{Clock::now(), next_title()};
      trial_->sent_while_drawing = !waiting_;
    }
    keyboard_.press(Key::Plus);
  }

  void after_read(const std::string& key) {
    if (key.empty()) {
      // A drawing lasts about as long as a key's way through the X server: the rest of the
      // one the key was sent into is drawn more slowly, so that the key finds it.
      if (trial_ && !trial_->key_case && trial_->sent_while_drawing) spin(kDrawingStretch);
      ++polls_since_pickup_;
      if (!waiting_ && !trial_ && count(KeyCase::AtFinishedMonth) >= kTrials &&
          count(KeyCase::WhileDrawing) < kTrials && polls_since_pickup_ >= inject_at_)
        send_plus(Timed::Yes);
      return;
    }
    if (key == "+") {
      view_ = *morav::moved_view(view_, "+");
      if (trial_ && !trial_->key_case && waiting_ && trial_->sent_while_drawing) {
        // The drawing ended before its key came: no trial of either kind.
        trial_.reset();
        if (++missed_drawings_ > kTrials) throw std::runtime_error("keys never found a drawing");
      } else if (trial_ && !trial_->key_case) {
        trial_->key_case = waiting_ ? KeyCase::AtFinishedMonth : KeyCase::WhileDrawing;
        trial_->times.picked = Clock::now();
        trial_->times.renders_at_pickup = pictures_.count();
      }
    }
    polls_since_pickup_ = 0;
    waiting_ = false;
    plan_next_injection();
  }

  void note_title(const console::Display& display) {
    if (!trials_on_ || !trial_ || trial_->title_presented || !trial_->key_case) return;
    if (display.mode != console::ScreenMode::Graphics640x350) return;
    std::string row;
    for (int column = 1; column <= console::kColumns; ++column)
      row.push_back(static_cast<char>(display.text->at(2, column).character));
    if (row.find(trial_->title) == std::string::npos) return;
    trial_->title_presented = true;
    trial_->times.presented = Clock::now();
    trial_->renders_before = pictures_.count();
  }

  void note_renders(PictureWatch::Look look = PictureWatch::Look::Now) {
    const long renders = pictures_.count(look);
    if (renders == renders_seen_) return;
    renders_seen_ = renders;
    last_render_at_ = Clock::now();
    if (trial_ && trial_->key_case && trial_->times.first_change == Clock::time_point{})
      trial_->times.first_change = last_render_at_;
  }

  void check_shown() {
    if (!trial_ || !trial_->title_presented || renders_seen_ <= trial_->renders_before) return;
    trial_->times.shown = Clock::now();
    if (trial_->idle) {
      idle_times_ = trial_->times;  // its sending time is the sender's
    } else if (*trial_->key_case == KeyCase::WhileDrawing) {
      drawing_.push_back(trial_->times);
    } else {
      finished_.push_back(trial_->times);
      completing_ = finished_.size() - 1;
    }
    trial_.reset();
  }

  // The program waits: its month is finished, and in the window by the end of the wait's
  // first look (a picture held back by the window's frame interval goes out then).
  void note_month_complete() {
    window_.wait_for_input(milliseconds{0});
    note_renders();
    check_shown();
    if (!completing_) return;
    KeyTimes& times = finished_[*completing_];
    times.complete = last_render_at_;
    times.renders = renders_seen_ - times.renders_at_pickup;
    completing_.reset();
  }

  void wait_at_finished_month() {
    if (trial_ && !trial_->key_case) {  // its key is on the way
      window_.wait_for_input(console::kNoTimeLimit);
      return;
    }
    if (trial_ || completing_) {
      note_month_complete();
      if (trial_) throw std::runtime_error("the next month was not shown when the program waited");
    }
    if (count(KeyCase::AtFinishedMonth) < kTrials || count(KeyCase::WhileDrawing) < kTrials) {
      // The key comes as the wait begins: a trial of its own, or the start of a drawing
      // that the next trial's key will cut short.
      send_plus(count(KeyCase::AtFinishedMonth) < kTrials ? Timed::Yes : Timed::No);
      window_.wait_for_input(console::kNoTimeLimit);
      return;
    }
    if (!idle_done_) {
      idle_done_ = true;
      trial_ = Trial{Clock::now(), next_title()};
      trial_->idle = true;
      // Another thread with a connection of its own ends the wait, so the wait is the
      // program's own, with no time limit.
      idle_keyboard_ = std::make_unique<XKeyboard>();
      idle_sender_ = std::thread([this] {
        std::this_thread::sleep_for(kIdleWait);
        idle_key_sent_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        idle_keyboard_->press(Key::Plus);
      });
      const double cpu_before = process_cpu_ms();
      const long sleeps_before = thread_sleeps();
      const auto start = Clock::now();
      window_.wait_for_input(console::kNoTimeLimit);
      const double wall = ms_between(start, Clock::now());
      // The end of the wait itself is one wake-up of the thread; it is not counted.
      idle_ = Waited{(process_cpu_ms() - cpu_before) / wall * 100.0,
                     static_cast<double>(thread_sleeps() - sleeps_before - 1)};
      return;
    }
    keyboard_.press(Key::Escape);
    trials_on_ = false;
    window_.wait_for_input(console::kNoTimeLimit);
  }

  console::WindowPresenter& window_;
  XKeyboard& keyboard_;
  PictureWatch& pictures_;
  Speed speed_ = Speed::ThisMachine;
  Clock::time_point last_leave_ = Clock::now();
  std::vector<Clock::time_point> presents_;

  bool trials_on_ = false;
  morav::MonthView view_;  // the month being drawn or shown
  std::mt19937 random_{1988};
  int inject_at_ = 0;
  int polls_since_pickup_ = 0;
  bool waiting_ = false;
  std::optional<Trial> trial_;
  std::vector<KeyTimes> drawing_;
  std::vector<KeyTimes> finished_;
  std::optional<std::size_t> completing_;  // the one of finished_ whose month is being drawn
  int missed_drawings_ = 0;
  long renders_seen_ = 0;
  Clock::time_point last_render_at_;
  bool idle_done_ = false;
  Waited idle_;
  std::atomic<Clock::rep> idle_key_sent_{0};
  std::optional<KeyTimes> idle_times_;
  std::unique_ptr<XKeyboard> idle_keyboard_;  // the sender's, made before the wait is timed
  std::thread idle_sender_;
};

// The worst of the keys against the budget, with the median and the worst one's stages.
void report_keys(const std::string& figure, const std::vector<KeyTimes>& keys,
                 const std::string& budget, double round_trip) {
  if (keys.empty()) {
    report(figure + ", no key measured", 0, "ms", budget, false, "-", 0, "ms");
    return;
  }
  std::vector<double> totals;
  for (const KeyTimes& key : keys) totals.push_back(key.total_ms());
  const auto worst = std::max_element(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return a.total_ms() < b.total_ms();
  });
  char stages[200];
  std::snprintf(stages, sizeof stages,
                "median %.3f ms; the worst: read %.3f ms after sending, presented %.3f ms later, "
                "in the window %.3f ms after that",
                median(totals), ms_between(worst->sent, worst->picked),
                ms_between(worst->picked, worst->presented),
                ms_between(worst->presented, worst->shown));
  note(stages);
  report(figure + ", worst of " + std::to_string(keys.size()), worst->total_ms(), "ms", budget,
         worst->total_ms() <= kFrameBudgetMs, "XTest key to the X server and back", round_trip,
         "ms");
}

Waited bare_wait(console::WindowPresenter& window, milliseconds length) {
  const double cpu_before = process_cpu_ms();
  const long sleeps_before = thread_sleeps();
  const auto start = Clock::now();
  window.wait_for_input(length);
  const double wall = ms_between(start, Clock::now());
  return Waited{(process_cpu_ms() - cpu_before) / wall * 100.0,
                static_cast<double>(thread_sleeps() - sleeps_before - 1)};
}

struct DissolveTimes {
  double xor_s = 0;
  double replace_s = 0;
};

double timed_dissolve_s(console::TextConsole& console, WatchedWindow& watched, int colour,
                        morav::DissolveFunction function, const char* name) {
  watched.forget_presents();
  const auto start = Clock::now();
  morav::dissolve(console, colour, function);
  const auto end = Clock::now();
  const auto& presents = watched.present_times();
  if (!presents.empty()) {
    note(std::string(name) + ": " + std::to_string(presents.size()) + " presents, first to last " +
         std::to_string(ms_between(presents.front(), presents.back()) / 1e3) + " s");
  }
  return ms_between(start, end) / 1e3;
}

DissolveTimes dissolves(console::TextConsole& console, WatchedWindow& watched, Speed speed) {
  watched.set_speed(speed);
  // The chart to dissolve; its drawing shows how fast this machine is.
  const double drawn_ms = bench::best_ms(3, [&] { morav::draw_month(console, may_1988()); });
  note("  a month chart drawn in the window, best of 3: " + std::to_string(drawn_ms) + " ms");
  DissolveTimes times;
  times.xor_s = timed_dissolve_s(console, watched, 7, morav::DissolveFunction::Xor, "  7 Xor");
  times.replace_s =
      timed_dissolve_s(console, watched, 0, morav::DissolveFunction::Replace, "  0 Replace");
  watched.set_speed(Speed::ThisMachine);
  return times;
}

std::string range_budget() {
  char text[40];
  std::snprintf(text, sizeof text, "%g to %g s", kDissolveShortest, kDissolveLongest);
  return text;
}

bool in_range(double seconds) {
  return seconds >= kDissolveShortest && seconds <= kDissolveLongest;
}

// ---- the bare SDL2 program beside it ----

// The least an SDL2 program does for a new picture: one streamed texture of the model's
// size, filled anew and presented once, in a window of the size morav's opens at. The
// window's pixels as morav has them (no GL texture standing in for them) and the software
// renderer, whose present waits for the X server as morav's does.
class BareWindow {
 public:
  explicit BareWindow(const char* title) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    SDL_Rect usable{0, 0, console::picture::kShownWidth, console::picture::kShownHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const console::picture::Size size = console::picture::opening_size(usable.w, usable.h);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer_ =
        window_ == nullptr ? nullptr : SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    texture_ =
        renderer_ == nullptr
            ? nullptr
            : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                console::kGraphicsWidth, console::kGraphicsHeight);
    if (texture_ == nullptr) {
      const std::string cause = SDL_GetError();
      this->~BareWindow();
      throw std::runtime_error("the bare SDL2 window: " + cause);
    }
  }
  ~BareWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

  SDL_Window* window() const { return window_; }

  // The whole picture in one colour, letterboxed to 4:3, and presented.
  void show(std::uint32_t colour) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < console::kGraphicsHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + y * pitch);
      std::fill(row, row + console::kGraphicsWidth, colour);
    }
    SDL_UnlockTexture(texture_);
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const console::picture::Rect at = console::picture::picture_rect(width, height);
    const SDL_Rect into{at.x, at.y, at.width, at.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &into);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// Key "+" sent to the X server until the bare window has presented its new picture.
std::vector<double> bare_key_times() {
  BareWindow bare("morav_bench reference");
  XKeyboard keyboard;
  keyboard.focus(x_window_of(bare.window()));
  bare.show(0xFF000000u);
  std::vector<double> times;
  for (int trial = 0; trial < kTrials; ++trial) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    const auto sent = Clock::now();
    keyboard.press(Key::Plus);
    do {
      if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(SDL_GetError());
    } while (event.type != SDL_KEYDOWN);
    bare.show(trial % 2 == 0 ? 0xFF5555FFu : 0xFFFF55FFu);
    times.push_back(ms_between(sent, Clock::now()));
  }
  return times;
}

std::string ms_text(double ms) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3f ms", ms);
  return text;
}

std::vector<double> medians_of(const std::vector<KeyTimes>& keys,
                               Clock::time_point KeyTimes::*moment) {
  std::vector<double> times;
  for (const KeyTimes& key : keys) {
    if (key.*moment != Clock::time_point{}) times.push_back(ms_between(key.sent, key.*moment));
  }
  return times;
}

void report_month_change(const std::vector<KeyTimes>& finished, const std::vector<double>& bare) {
  const double reference = median(bare);
  note("the bare SDL2 program, key to its picture presented: median " + std::to_string(reference) +
       " ms, worst " + std::to_string(*std::max_element(bare.begin(), bare.end())) + " ms");
  const std::vector<double> first = medians_of(finished, &KeyTimes::first_change);
  const std::vector<double> complete = medians_of(finished, &KeyTimes::complete);
  const std::string what =
      "the bare SDL2 program's new picture, median of " + std::to_string(bare.size());
  report("key \"+\" at a finished month to the first change in the window, median of " +
             std::to_string(first.size()),
         median(first), "ms", "<= " + ms_text(reference),
         !first.empty() && median(first) <= reference, what, reference, "ms");
  report("key \"+\" at a finished month to the whole month in the window, median of " +
             std::to_string(complete.size()),
         median(complete), "ms", "<= " + ms_text(1.5 * reference) + " (1.5x the reference)",
         !complete.empty() && median(complete) <= 1.5 * reference, what, reference, "ms");
  long most = 0;
  for (const KeyTimes& key : finished) {
    if (key.complete != Clock::time_point{}) most = std::max(most, key.renders);
  }
  report("pictures sent to the window per month change at a finished month, most",
         static_cast<double>(most), "pictures", "<= 1 pictures", most <= 1 && !complete.empty(),
         "the bare SDL2 program", 1, "pictures");
}

// ---- start-up ----

constexpr int kStarts = 5;
constexpr double kStartUpAllowanceMs = 100;
constexpr std::chrono::seconds kStartGiveUp{20};

// The bare program of the start-up: its window with a picture in it, until it is ended.
int run_bare_window() {
  BareWindow bare("morav");
  bare.show(0xFFAAAAAAu);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  return 0;
}

int pass_over_x_errors(::Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// Whether the window is on the screen with anything but black in it.
bool shows_a_picture(::Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
    return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  if (image->bits_per_pixel == 32) {
    for (int y = 0; y < image->height && !lit; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < image->width && !lit; ++x) lit = (row[x] & 0xFFFFFFu) != 0;
    }
  } else {
    for (int y = 0; y < image->height && !lit; ++y) {
      for (int x = 0; x < image->width && !lit; ++x)
        lit = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
    }
  }
  XDestroyImage(image);
  return lit;
}

using bench::stop;

// From before the process starts to the moment the X server reports drawing that leaves a
// picture in one of its windows (the DAMAGE extension, so nothing polls the server).
double time_start(const std::vector<std::string>& command, const std::string& folder) {
  // A server just started may not take connections yet.
  ::Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; display == nullptr && tries < 100; ++tries) {
    std::this_thread::sleep_for(milliseconds(20));
    display = XOpenDisplay(nullptr);
  }
  if (display == nullptr)
    throw std::runtime_error(std::string("no X display to watch the start on: ") +
                             XDisplayName(nullptr));
  int damage_event = 0, damage_error = 0;
  if (XDamageQueryExtension(display, &damage_event, &damage_error) == 0) {
    XCloseDisplay(display);
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  std::optional<double> shown;
  std::string failure;
  while (!shown && failure.empty()) {
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 100);
      if (waitpid(pid, nullptr, WNOHANG) == pid)
        failure = command[0] + " ended before its window showed";
      if (Clock::now() - start > kStartGiveUp)
        failure = command[0] + " showed nothing in its window";
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const auto at = Clock::now();
    if (event.type == CreateNotify) {
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
      if (shows_a_picture(display, event.xcreatewindow.window)) shown = ms_between(start, at);
    } else if (event.type == damage_event + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      XDamageSubtract(display, damage.damage, None, None);
      if (shows_a_picture(display, damage.drawable)) shown = ms_between(start, at);
    }
  }
  if (failure.empty() || waitpid(pid, nullptr, WNOHANG) == 0) stop(pid);
  XCloseDisplay(display);
  if (!shown) throw std::runtime_error(failure);
  return *shown;
}

// morav to its title in its window, beside the bare SDL2 program opening the same window
// with a picture in it; the two take turns.
void measure_start_up(const std::string& self) {
  const auto previous_handler = XSetErrorHandler(pass_over_x_errors);  // windows come and go
  const std::string folder = std::string(BIORHYTHM_BUILD_DIR) + "/morav";
  std::vector<double> morav_starts, bare_starts;
  for (int start = 0; start < kStarts; ++start) {
    bare_starts.push_back(time_start({self, "--bare-window"}, folder));
    morav_starts.push_back(time_start({folder + "/morav"}, folder));
  }
  XSetErrorHandler(previous_handler);
  std::string starts = "starts in ms, morav:";
  for (const double ms : morav_starts)
    starts += " " + ms_text(ms).substr(0, ms_text(ms).size() - 3);
  starts += "; the bare SDL2 program:";
  for (const double ms : bare_starts) starts += " " + ms_text(ms).substr(0, ms_text(ms).size() - 3);
  note(starts);
  const double reference = median(bare_starts);
  const double budget = reference + kStartUpAllowanceMs;
  report("morav's start to its title in the window, median of " + std::to_string(kStarts),
         median(morav_starts), "ms",
         "<= " + ms_text(budget) + " (the reference + " +
             std::to_string(static_cast<int>(kStartUpAllowanceMs)) + " ms)",
         median(morav_starts) <= budget,
         "a bare SDL2 program's start to a picture in the same window", reference, "ms");
}

void measure_window() {
  const std::vector<double> bare_keys = bare_key_times();
  std::vector<double> round_trips;
  {
    XKeyboard tool;  // before the window is there, so these keys reach no one
    for (int run = 0; run < 21; ++run) round_trips.push_back(tool.round_trip_ms(Key::Plus));
  }
  const double round_trip = median(round_trips);

  PictureWatch pictures;  // before the window's connection: see PictureWatch
  // Scaled to the nearest pixel, as the bare SDL2 reference's renderer scales: these figures
  // are the key's way to the window. What the even scaling adds to a present is the window
  // benchmark's figure (a changed frame at 1280x960, within twice the nearest one).
  console::WindowPresenter window("morav_bench", console::picture::Scaling::kNearest);
  const Window shown = x_window_of(SDL_GetWindowFromID(1));
  pictures.watch(shown);
  XKeyboard keyboard;
  keyboard.focus(shown);
  WatchedWindow watched(window, keyboard, pictures);
  console::ScriptedMachine machine;  // the month chart reads no files
  console::TextConsole console(console::Roles{watched, watched, machine}, "morav_bench");
  console.set_screen_mode(console::ScreenMode::Graphics640x350, 0, 0);
  console.present_now();
  const Waited bare = bare_wait(window, kIdleWait);

  watched.start_trials(may_1988());
  morav::run_month_chart(console, may_1988());

  const std::vector<KeyTimes>& drawing = watched.latencies(KeyCase::WhileDrawing);
  std::vector<KeyTimes> finished = watched.latencies(KeyCase::AtFinishedMonth);
  if (const std::optional<KeyTimes> idle_key = watched.idle_key()) finished.push_back(*idle_key);
  const std::string frame_budget = "<= " + std::to_string(static_cast<int>(kFrameBudgetMs)) + " ms";
  report_keys("key \"+\" while a month is drawn to the next month shown", drawing, frame_budget,
              round_trip);
  double slowest_read = 0;
  for (const KeyTimes& key : drawing)
    slowest_read = std::max(slowest_read, ms_between(key.sent, key.picked));
  report("key \"+\" while a month is drawn, read by the program, worst of " +
             std::to_string(drawing.size()),
         slowest_read, "ms", "<= " + ms_text(kKeyReadBudgetMs), slowest_read <= kKeyReadBudgetMs,
         "XTest key to the X server and back", round_trip, "ms");
  report_keys("key \"+\" at a finished month to the next month shown", finished, frame_budget,
              round_trip);
  report_month_change(watched.latencies(KeyCase::AtFinishedMonth), bare_keys);

  const Waited idle = watched.idle();
  report("waiting for a key at a finished month, CPU", idle.cpu_percent, "%",
         "<= " + std::to_string(kIdleCpuBudgetPercent).substr(0, 3) + " %",
         idle.cpu_percent <= kIdleCpuBudgetPercent, "the window's own wait, graphics screen",
         bare.cpu_percent, "%");
  report("wake-ups in 5 s waiting for a key at a finished month", idle.wake_ups, "wake-ups",
         "<= " + std::to_string(static_cast<int>(bare.wake_ups)) + " wake-ups",
         idle.wake_ups <= bare.wake_ups, "the window's own wait, graphics screen", bare.wake_ups,
         "wake-ups");

  note("dissolves on this machine:");
  const DissolveTimes here = dissolves(console, watched, Speed::ThisMachine);
  note("dissolves at half this machine's speed:");
  const DissolveTimes slow = dissolves(console, watched, Speed::HalfAsFast);
  const double aim = std::chrono::duration<double>(morav::kDissolveTime).count();
  report("dissolve 7 Xor in the window, this machine", here.xor_s, "s", range_budget(),
         in_range(here.xor_s), "the pacing's aim", aim, "s");
  report("dissolve 0 Replace in the window, this machine", here.replace_s, "s", range_budget(),
         in_range(here.replace_s), "the pacing's aim", aim, "s");
  report("dissolve 7 Xor in the window, half as fast a machine", slow.xor_s, "s", range_budget(),
         in_range(slow.xor_s), "this machine", here.xor_s, "s");
  report("dissolve 0 Replace in the window, half as fast a machine", slow.replace_s, "s",
         range_budget(), in_range(slow.replace_s), "this machine", here.replace_s, "s");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-window") {
    try {
      return run_bare_window();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "morav_bench: %s\n", failure.what());
      return 2;
    }
  }
  // The idle wait's key comes from a second thread with an X connection of its own.
  XInitThreads();
  // A key lost on its way would leave the program waiting for ever.
  std::thread([] {
    std::this_thread::sleep_for(kGiveUp);
    std::fprintf(stderr, "morav_bench: not done after %lld s: a key went astray\n",
                 static_cast<long long>(kGiveUp.count()));
    std::_Exit(2);
  }).detach();
  try {
    measure_model();
    measure_start_up(std::filesystem::canonical("/proc/self/exe").string());
    measure_window();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "morav_bench: %s\n", failure.what());
    return 2;
  }
  return bench::all_met ? 0 : 1;
}
