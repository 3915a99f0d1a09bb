// SPDX-License-Identifier: GPL-2.0-or-later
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

#include "bench/chart_run.h"
#include "console/platform/printer/printer.h"
#include "console/platform/scripted/scripted.h"
#include "console/platform/system/file_device.h"
#include "console/text_console.h"
#include "kavel/analysis.h"
#include "kavel/chart.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDays = 10'000'000;
constexpr long kBudgetGrowthKilobytes = 8 * 1024;

enum class Target { Printer, File };

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("printer-memory-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "chart").string();
  Target target = Target::File;
  bench::DeviceMachine machine([&]() -> std::unique_ptr<console::Device> {
    if (target == Target::Printer) return console::open_printer({});
    return console::devices::open_file_device(path);
  });
  bench::ReportsOnly presenter(bench::Reports::ToStandardError);
  console::ScriptedKeyboard keyboard;
  console::TextConsole console(console::Roles{presenter, keyboard, machine}, "kavel");
  bool failed = false;
  const auto write_chart = [&](Target chosen, float days) {
    target = chosen;
    kavel::AnalysisState state = bench::chart_of(days);
    const int status = console::run_program(console, [&] {
      console.open_channel("LPT1", 1);
      kavel::chart_walk(console, state);
    });
    failed = failed || status != 0;
    fs::remove(path);
  };

  // A short chart to each first, so that the figures show growth, not start-up.
  write_chart(Target::File, 1000);
  write_chart(Target::Printer, 1000);
  const long reference = bench::growth_kilobytes([&] { write_chart(Target::File, kDays); });
  const long growth = bench::growth_kilobytes([&] { write_chart(Target::Printer, kDays); });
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
