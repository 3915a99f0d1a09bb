// SPDX-License-Identifier: GPL-2.0-or-later
// One whole month chart (May 1988) drawn by morav::draw_month on the model: the fastest of
// many runs of a batch of charts by the wall clock, per chart, printed as one line
// "draw_month: <ms> ms". A batch lasts some milliseconds, as a browser's clock counts in
// steps of 0.1 ms. The same source is built natively and for the browser
// (bench/web/month_draw.html shows its line), so the two figures time the same code.
#include <cstdio>
#include <exception>

#include "bench/best_of.h"
#include "bench/month_figures.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "morav/month_chart.h"

namespace {

constexpr int kRuns = 31;
constexpr int kChartsPerRun = 50;

}  // namespace

int main() {
  try {
    console::ScriptedPlatform platform;
    console::TextConsole console(platform, "month_draw");
    console.set_screen_mode(console::ScreenMode::Graphics640x350, 0, 0);
    const morav::MonthView view = bench::may_1988();
    bool whole = true;
    const double best = bench::best_ms(kRuns, [&] {
      for (int chart = 0; chart < kChartsPerRun; ++chart)
        whole = whole && morav::draw_month(console, view).drawing == morav::Drawing::Finished;
    });
    if (!whole) {
      std::fprintf(stderr, "month_draw: the chart was cut short\n");
      return 1;
    }
    std::printf("draw_month: %.4f ms\n", best / kChartsPerRun);
    std::fflush(stdout);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "month_draw: %s\n", failure.what());
    return 1;
  }
  return 0;
}
