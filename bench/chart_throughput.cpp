// A chart of 1,000,000 days written to a file channel: chart text per second and the
// memory it needs (the resident set must not grow with the length of the chart).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "console/text_console.h"
#include "kavel/analysis.h"
#include "kavel/chart.h"

namespace {

constexpr float kDays = 1'000'000;
constexpr double kBudgetMegabytesPerSecond = 100;
constexpr int kRuns = 3;

class CountingDevice final : public console::Device {
 public:
  explicit CountingDevice(std::size_t& total) : total_(total) {}
  std::size_t write(std::span<const std::uint8_t> bytes) override {
    total_ += bytes.size();
    return bytes.size();
  }
  void close() override {}

 private:
  std::size_t& total_;
};

// Nothing but a device: the chart on paper touches neither screen nor keyboard.
class BenchPlatform final : public console::Platform {
 public:
  void present(const console::ScreenState&) override {}
  void bell() override {}
  std::string read_key() override { return ""; }
  void wait_for_input(std::chrono::milliseconds) override {}
  void discard_keys() override {}
  std::chrono::milliseconds now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  void sleep(std::chrono::milliseconds) override {}
  void report(std::string_view) override {}
  void wait_for_any_key_on_report() override {}
  std::unique_ptr<console::Device> open_device(std::string_view) override {
    return std::make_unique<CountingDevice>(bytes);
  }
  std::size_t bytes = 0;
};

long resident_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  BenchPlatform platform;
  console::TextConsole console(platform, "kavel");
  kavel::AnalysisState state;
  state.chart_month = 1;
  state.chart_day = 10;
  state.chart_year = 1990;
  state.birth_month = 3;
  state.birth_day = 5;
  state.birth_year = 1960;
  state.days_lived = 10'902;
  state.birth_weekday = 6;
  state.cycle_choice = "A";
  state.output_target = kavel::OutputTarget::Printer;

  // A short chart first, so the memory figure below shows growth, not start-up.
  {
    kavel::AnalysisState warm = state;
    warm.days_to_show = 1000;
    console.open_channel("LPT1", 1);
    kavel::chart_walk(console, warm);
  }
  const long resident_before = resident_kilobytes();

  state.days_to_show = kDays;
  // The best of a few runs: the machine's other work only ever slows a run down.
  double seconds = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    kavel::AnalysisState chart = state;
    platform.bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    console.open_channel("LPT1", 1);
    kavel::chart_walk(console, chart);
    seconds = std::min(
        seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const double megabytes_per_second = static_cast<double>(platform.bytes) / 1e6 / seconds;

  std::printf("1,000,000-day chart to a file channel: %.1f MB in %.2f s (best of %d)\n",
              static_cast<double>(platform.bytes) / 1e6, seconds, kRuns);
  std::printf("  chart text speed   %8.1f MB/s   budget >= %.0f MB/s   %s\n", megabytes_per_second,
              kBudgetMegabytesPerSecond,
              megabytes_per_second >= kBudgetMegabytesPerSecond ? "ok" : "OVER BUDGET");
  const long growth = resident_kilobytes() - resident_before;
  std::printf("  memory growth      %8ld KB     budget constant (< 1024 KB)   %s\n", growth,
              growth < 1024 ? "ok" : "OVER BUDGET");
  return 0;
}
