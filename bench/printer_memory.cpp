// printer_memory: the memory kavel's chart of 10,000,000 days needs on its way to the print
// service (the one CUPS_SERVER names: printer_bench.sh starts a private one), beside the
// same chart to a file channel, measured in the same run: neither may grow with the
// chart's length. Prints one figure line; exits 1 over the budget, 2 when it cannot run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "console/platform/file_device.h"
#include "console/platform/printer.h"
#include "console/text_console.h"
#include "kavel/analysis.h"
#include "kavel/chart.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDays = 10'000'000;
constexpr long kBudgetGrowthKilobytes = 8 * 1024;

enum class Target { Printer, File };

// Nothing but a device: the chart on paper touches neither screen nor keyboard.
class BenchPlatform final : public console::Platform {
 public:
  void present(const console::Display&) override {}
  void bell() override {}
  std::string read_key() override { return ""; }
  void wait_for_input(std::chrono::milliseconds) override {}
  void discard_keys() override {}
  bool wait_for_key_press(std::chrono::milliseconds) override { return false; }
  std::chrono::milliseconds now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  void sleep(std::chrono::milliseconds) override {}
  console::CalendarDate today() override { return {}; }
  std::vector<std::uint8_t> read_file(std::string_view, std::size_t) override { return {}; }
  void report(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
  void wait_for_any_key_on_report() override {}
  std::unique_ptr<console::Device> open_device(std::string_view) override {
    if (target == Target::Printer) return console::open_printer();
    return console::devices::open_file_device(path);
  }
  Target target = Target::File;
  std::string path;
};

kavel::AnalysisState chart_of(float days) {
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
  state.days_to_show = days;
  return state;
}

// Kilobytes from /proc/self/status ("VmRSS", "VmHWM"); -1 when not there.
long status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == field + ":") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

// The peak resident set while `work` runs, above the resident set it started from. The
// kernel's peak mark is reset first, so earlier runs do not hide this one's growth.
long growth_kilobytes(const std::function<void()>& work) {
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = status_kilobytes("VmRSS");
  work();
  const long peak = status_kilobytes("VmHWM");
  return before < 0 || peak < 0 ? -1 : std::max(0L, peak - before);
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("printer-memory-" + std::to_string(getpid()));
  fs::create_directories(folder);
  BenchPlatform platform;
  platform.path = (folder / "chart").string();
  console::TextConsole console(platform, "kavel");
  bool failed = false;
  const auto write_chart = [&](Target target, float days) {
    platform.target = target;
    kavel::AnalysisState state = chart_of(days);
    const int status = console::run_program(console, [&] {
      console.open_channel("LPT1", 1);
      kavel::chart_walk(console, state);
    });
    failed = failed || status != 0;
    fs::remove(platform.path);
  };

  // A short chart to each first, so that the figures show growth, not start-up.
  write_chart(Target::File, 1000);
  write_chart(Target::Printer, 1000);
  const long reference = growth_kilobytes([&] { write_chart(Target::File, kDays); });
  const long growth = growth_kilobytes([&] { write_chart(Target::Printer, kDays); });
  fs::remove_all(folder);
  if (failed) {
    std::fputs("printer_memory: a chart did not reach its end\n", stderr);
    return 2;
  }

  const bool ok = growth >= 0 && growth < kBudgetGrowthKilobytes;
  std::printf(
      "memory growth printing a 10,000,000-day chart: %ld KB (budget < %ld KB; reference the "
      "same chart to a file channel: %ld KB)%s\n",
      growth, kBudgetGrowthKilobytes, reference, ok ? "" : " OVER BUDGET");
  return ok ? 0 : 1;
}
