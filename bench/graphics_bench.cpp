// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics model: 10,000 lines of 480 pixels each, in many slopes and both directions,
// against filling the same number of pixels with memset in the same run. Best of several
// runs; one line per figure; non-zero when the budget fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/best_of.h"
#include "console/graphics_screen.h"

namespace {

constexpr double kBudgetMs = 20.0;
constexpr int kRuns = 9;
constexpr int kLines = 10000;
constexpr int kPixelsPerLine = 480;

}  // namespace

int main() {
  using namespace console;
  auto screen = std::make_unique<GraphicsScreen>();
  auto page = std::make_unique<GraphicsPage>();

  // Every line is shallow (dy < 480), so it has exactly 480 pixels, all on the screen.
  const double lines_ms = bench::best_ms(kRuns, [&] {
    for (int i = 0; i < kLines; ++i) {
      const int x1 = i % 161;
      const int x2 = x1 + kPixelsPerLine - 1;
      const int y1 = (i * 13) % kGraphicsHeight;
      const int y2 = (i * 29) % kGraphicsHeight;
      if (i % 2 == 0) {
        screen->draw_line(x1, y1, x2, y2, i % 16);
      } else {
        screen->draw_line(x2, y2, x1, y1, i % 16);
      }
    }
  });
  const double fill_ms = bench::best_ms(kRuns, [&] {
    for (int i = 0; i < kLines; ++i) {
      const int y = (i * 13) % kGraphicsHeight;
      std::memset(page->data() + y * kGraphicsWidth + i % 161, i % 16, kPixelsPerLine);
    }
  });
  // Keep both results alive, so that neither loop can be left out.
  volatile int keep = screen->get_pixel(320, 175) + (*page)[175 * kGraphicsWidth + 320];
  (void)keep;

  std::printf(
      "graphics model, %d lines of %d pixels: %.2f ms (budget %.0f ms; reference memset of "
      "the same %d pixels: %.2f ms)\n",
      kLines, kPixelsPerLine, lines_ms, kBudgetMs, kLines * kPixelsPerLine, fill_ms);
  return lines_ms <= kBudgetMs ? 0 : 1;
}
