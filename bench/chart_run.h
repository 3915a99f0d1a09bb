// SPDX-License-Identifier: GPL-2.0-or-later
// What the chart benchmarks share: a machine that is nothing but a device and a presenter
// that shows nothing (the chart on paper touches neither screen nor keyboard: the keyboard
// is the scripted one, with no keys), the long chart they write, and the memory a piece of
// work grows the process by.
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

#include "console/machine.h"
#include "console/presenter.h"
#include "kavel/analysis.h"

namespace bench {

enum class Reports { Dropped, ToStandardError };

// The machine of a chart on paper: nothing but the device that "LPT1" opens.
class DeviceMachine final : public console::Machine {
 public:
  using Opener = std::function<std::unique_ptr<console::Device>()>;
  explicit DeviceMachine(Opener opener) : opener_(std::move(opener)) {}

  console::CalendarDate today() override { return {}; }
  std::vector<std::uint8_t> read_file(std::string_view, std::size_t) override { return {}; }
  std::unique_ptr<console::Device> open_device(std::string_view) override { return opener_(); }

 private:
  Opener opener_;
};

// The presenter of a chart on paper: it shows nothing, and a fatal report goes to standard
// error or nowhere.
class ReportsOnly final : public console::Presenter {
 public:
  explicit ReportsOnly(Reports reports = Reports::Dropped) : reports_(reports) {}

  void present(const console::Display&) override {}
  void bell() override {}
  void report(std::string_view text) override {
    if (reports_ == Reports::ToStandardError) std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void wait_for_any_key_on_report() override {}

 private:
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
