// What the chart benchmarks share: a platform that is nothing but a device (the chart on
// paper touches neither screen nor keyboard), the long chart they write, and the memory a
// piece of work grows the process by.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform_interface.h"
#include "kavel/analysis.h"

namespace bench {

enum class Reports { Dropped, ToStandardError };

class DevicePlatform final : public console::Platform {
 public:
  using Opener = std::function<std::unique_ptr<console::Device>()>;
  explicit DevicePlatform(Opener opener, Reports reports = Reports::Dropped)
      : opener_(std::move(opener)), reports_(reports) {}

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
  void report(std::string_view text) override {
    if (reports_ == Reports::ToStandardError) std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void wait_for_any_key_on_report() override {}
  std::unique_ptr<console::Device> open_device(std::string_view) override { return opener_(); }

 private:
  Opener opener_;
  Reports reports_;
};

// A chart of all three cycles for the given number of days, on its way to "LPT1".
inline kavel::AnalysisState chart_of(float days) {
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
inline long status_kilobytes(const std::string& field) {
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
inline long growth_kilobytes(const std::function<void()>& work) {
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = status_kilobytes("VmRSS");
  work();
  const long peak = status_kilobytes("VmHWM");
  return before < 0 || peak < 0 ? -1 : std::max(0L, peak - before);
}

}  // namespace bench
