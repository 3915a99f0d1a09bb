// SPDX-License-Identifier: GPL-2.0-or-later
// The window under a display of its own (bench/window_bench.sh starts a private Xvfb): the
// CPU of presenting a changed frame at 1280x960, scaled evenly beside the same scaled to the
// nearest pixel, and the CPU and wake-ups of waiting for a key. Every line reads
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>)
// and the exit status is 1 when one is over its budget.
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/window/window.h"

namespace {

using std::chrono::milliseconds;

double cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long sleeps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);  // the waiting thread's sleeps, not the renderer's helpers
  return usage.ru_nvcsw;
}

std::vector<std::string> over_budget;

void report(const char* figure, double value, const char* unit, double budget, const char* what,
            double reference) {
  std::printf("%s: %.3f %s (budget %g %s; reference %s: %.3f %s)\n", figure, value, unit, budget,
              unit, what, reference, unit);
  std::fflush(stdout);
  if (value > budget) over_budget.emplace_back(figure);
}

console::Palette standard() {
  return {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
}

// CPU per present of `frames` presents, each after the frame interval, so every one is drawn.
double present_cpu_ms(console::WindowPresenter& platform, bool changed, int frames) {
  std::vector<console::GraphicsPage> pages(2);
  for (std::size_t place = 0; place < pages[0].size(); ++place) {
    pages[0][place] = static_cast<std::uint8_t>(place % 16);
    pages[1][place] = static_cast<std::uint8_t>((place / 7) % 16);
  }
  console::ScreenState text;
  double total = 0;
  for (int frame = 0; frame < frames; ++frame) {
    std::this_thread::sleep_for(milliseconds(20));
    const auto& page = pages[changed ? static_cast<std::size_t>(frame % 2) : 0];
    console::Display display{console::ScreenMode::Graphics640x350, &text, &page, standard()};
    display.changed_rows =
        changed ? console::RowSpan{0, console::kGraphicsHeight - 1} : console::RowSpan{};
    const double before = cpu_ms();
    platform.present(display);
    total += cpu_ms() - before;
  }
  return total / frames;
}

struct Waiting {
  double cpu_percent;
  double wake_ups;
};

Waiting wait_for_a_key(console::WindowPresenter& platform, milliseconds length) {
  const double cpu_before = cpu_ms();
  const long sleeps_before = sleeps();
  const auto start = std::chrono::steady_clock::now();
  platform.wait_for_input(length);
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The end of the wait itself is one wake-up of the thread; it is not counted.
  return Waiting{(cpu_ms() - cpu_before) / wall * 100.0,
                 static_cast<double>(sleeps() - sleeps_before - 1)};
}

// The window open now; SDL numbers its windows on.
bool opened_at_1280x960() {
  for (Uint32 id = 1; id < 100; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window, &width, &height);
      if (width == 1280 && height == 960) return true;
      std::fprintf(stderr, "window_bench: the window opened at %dx%d, not 1280x960\n", width,
                   height);
      return false;
    }
  }
  std::fprintf(stderr, "window_bench: no window\n");
  return false;
}

struct Presents {
  double changed;
  double unchanged;
};

// In a window of its own, scaled as given.
std::optional<Presents> presents_scaled(console::picture::Scaling scaling) {
  console::WindowPresenter platform("window_bench", scaling);
  if (!opened_at_1280x960()) return std::nullopt;
  present_cpu_ms(platform, true, 10);  // settle the renderer
  const double unchanged = present_cpu_ms(platform, false, 100);
  const double changed = present_cpu_ms(platform, true, 100);
  return Presents{changed, unchanged};
}

}  // namespace

int main() {
  try {
    const std::optional<Presents> nearest = presents_scaled(console::picture::Scaling::kNearest);
    if (!nearest) return 2;
    const std::optional<Presents> even = presents_scaled(console::picture::Scaling::kEven);
    if (!even) return 2;
    report("present a changed frame at 1280x960, CPU", even->changed, "ms", 2,
           "a frame with no row changed", even->unchanged);
    report("present a changed frame at 1280x960 scaled evenly, CPU", even->changed, "ms",
           2 * nearest->changed, "the same scaled to the nearest pixel (budget: twice that)",
           nearest->changed);

    console::WindowPresenter platform("window_bench");
    present_cpu_ms(platform, true, 10);  // the graphics screen, settled
    constexpr milliseconds kWait{5000};
    const Waiting plain = wait_for_a_key(platform, kWait);
    console::ScreenState text;
    text.cursor_visible = true;
    platform.present(console::Display{console::ScreenMode::Text80x25, &text});
    const Waiting with_cursor = wait_for_a_key(platform, kWait);
    text.cursor_visible = false;
    platform.present(console::Display{console::ScreenMode::Text80x25, &text});
    const Waiting text_plain = wait_for_a_key(platform, kWait);
    report("waiting for a key in the window, no cursor, CPU", plain.cpu_percent, "%", 0.1,
           "with the cursor blinking", with_cursor.cpu_percent);
    report("wake-ups in 5 s waiting for a key, graphics screen", plain.wake_ups, "wake-ups", 0,
           "with the cursor blinking", with_cursor.wake_ups);
    report("wake-ups in 5 s waiting for a key, text screen without cursor", text_plain.wake_ups,
           "wake-ups", 0, "with the cursor blinking", with_cursor.wake_ups);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "window_bench: %s\n", failure.what());
    return 2;
  }
  for (const std::string& figure : over_budget)
    std::fprintf(stderr, "window_bench: over budget: %s\n", figure.c_str());
  return over_budget.empty() ? 0 : 1;
}
