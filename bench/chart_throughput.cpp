// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's chart of 1,000,000 days through a file channel to a file, beside the same bytes
// written line by line with fwrite to a file in the same folder; and the memory the chart
// needs while it runs, which must not grow with its length. Best of a few runs each, the
// two taking turns so that both see the same load. Exits 1 when a budget fails.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/chart_run.h"
#include "console/platform/scripted/scripted.h"
#include "console/platform/system/file_device.h"
#include "console/text_console.h"
#include "kavel/analysis.h"
#include "kavel/chart.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDays = 1'000'000;
constexpr int kRuns = 5;
// The chart works each line out through the console's print operations (dates as printed
// numbers, three sines, tab stops) where the reference copies finished lines; a tenth of
// its speed leaves room for that work and still catches a chart that writes or allocates
// per character.
constexpr double kBudgetShareOfReference = 0.1;
constexpr long kBudgetGrowthKilobytes = 1024;

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The reference: each line handed to stdio on its own, as a plain program writes a report.
void write_line_by_line(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    std::fwrite(text.data() + start, 1, end - start, file);
    start = end;
  }
  std::fclose(file);
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("chart-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string chart_path = (folder / "chart").string();
  const std::string reference_path = (folder / "reference").string();

  bench::DeviceMachine machine([&] { return console::devices::open_file_device(chart_path); });
  bench::ReportsOnly presenter;
  console::ScriptedKeyboard keyboard;
  console::TextConsole console(console::Roles{presenter, keyboard, machine}, "kavel");
  const auto write_chart = [&](float days) {
    kavel::AnalysisState state = bench::chart_of(days);
    console.open_channel("LPT1", 1);
    kavel::chart_walk(console, state);
  };

  // A short chart first, so the memory figure shows growth, not start-up.
  write_chart(1000);
  const long growth = bench::growth_kilobytes([&] { write_chart(kDays); });
  const std::string text = read_whole(chart_path);
  const long reference_growth =
      bench::growth_kilobytes([&] { write_line_by_line(reference_path, text); });

  double chart_seconds = 1e9;
  double reference_seconds = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    chart_seconds = std::min(chart_seconds, seconds_of([&] { write_chart(kDays); }));
    fs::remove(chart_path);
    reference_seconds =
        std::min(reference_seconds, seconds_of([&] { write_line_by_line(reference_path, text); }));
    fs::remove(reference_path);
  }
  fs::remove_all(folder);

  const double megabytes = static_cast<double>(text.size()) / 1e6;
  const double speed = megabytes / chart_seconds;
  const double reference_speed = megabytes / reference_seconds;
  const double speed_budget = kBudgetShareOfReference * reference_speed;
  const bool speed_ok = speed >= speed_budget;
  const bool memory_ok = growth >= 0 && growth < kBudgetGrowthKilobytes;

  std::printf("1,000,000-day chart to a file channel: %.1f MB in %.3f s, best of %d\n", megabytes,
              chart_seconds, kRuns);
  std::printf(
      "chart text to a file channel: %.1f MB/s (budget >= %.1f MB/s, %gx the reference; "
      "reference the same bytes by fwrite per line: %.1f MB/s)%s\n",
      speed, speed_budget, kBudgetShareOfReference, reference_speed,
      speed_ok ? "" : " OVER BUDGET");
  std::printf(
      "memory growth during the chart: %ld KB (budget < %ld KB; reference the same bytes by "
      "fwrite per line: %ld KB)%s\n",
      growth, kBudgetGrowthKilobytes, reference_growth, memory_ok ? "" : " OVER BUDGET");
  return speed_ok && memory_ok ? 0 : 1;
}
