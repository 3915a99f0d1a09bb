// SPDX-License-Identifier: GPL-2.0-or-later
// A chart on the printer through the console, and the program ending in the middle of it
// each way it can: only a normal end and *Break* let the job print.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/text_console.h"
#include "tests/printer/fake_print_service.h"

namespace console::printer {
namespace {

// A platform with nothing but the printer; Ctrl+C is typed once the test says so.
class PrinterOnlyPlatform final : public Presenter, public Keyboard, public Machine {
 public:
  explicit PrinterOnlyPlatform(FakeService& service) : service_(service) {}
  void present(const Display&) override {}
  void bell() override {}
  std::string read_key() override { return ""; }
  void wait_for_input(std::chrono::milliseconds) override {}
  void discard_keys() override {}
  bool wait_for_key_press(std::chrono::milliseconds) override { return false; }
  // Reports a typed Ctrl+C once and clears it, so that one Break is not taken for several.
  bool break_requested() override { return std::exchange(break_typed, false); }
  std::chrono::milliseconds now() noexcept override { return service_.now; }
  void sleep(std::chrono::milliseconds) override {}
  CalendarDate today() override { return {}; }
  void report(std::string_view text) override { reported += text; }
  void wait_for_any_key_on_report() override {}
  std::vector<std::uint8_t> read_file(std::string_view, std::size_t) override { return {}; }
  // Whatever the name asked for, the answer is a printer device over the one shared service, whose
  // clock is also this platform's.
  std::unique_ptr<Device> open_device(std::string_view) override {
    return open_printer_device(
        std::make_unique<FakePort>(service_), [this] { return service_.now; }, Pacing{});
  }

  bool break_typed = false;
  std::string reported;

 private:
  FakeService& service_;
};

enum class Ending { Normal, Break, FatalStop, Exception };

struct WorkedEnding {
  const char* what;
  Ending ending;
  int status;
  bool printed;
};

class ChartEnding : public ::testing::TestWithParam<WorkedEnding> {};

TEST_P(ChartEnding, PrintsTheJobOnlyOnANormalEndOrAfterBreak) {
  FakeService service;
  PrinterOnlyPlatform platform(service);
  int status = -1;
  {
    // The console lives in this inner block so that it and its channels are gone before the checks
    // below: a job that is cancelled only when its device is destroyed must have been counted by
    // then.
    TextConsole console(Roles{platform, platform, platform}, "kavel");
    const auto chart = [&] {
      console.open_channel("LPT1", 1);
      for (int day = 0; day < 1000; ++day) {
        // Within this namespace a bare Ending is the enum above, so the console's own needs its
        // qualifier.
        console.print_text(Channel{1}, "a day of the chart", console::Ending::NewLine);
        if (day == 500) {
          switch (GetParam().ending) {
            case Ending::Normal: break;
            // Only sets the flag: the loop goes on until the console next calls break_requested.
            case Ending::Break: platform.break_typed = true; break;
            // Channel 2 was never opened, so this raises an error nobody handles, and run_program
            // returns its number, kBadFileNumber, as the status.
            case Ending::FatalStop: console.print_text(Channel{2}, "not open"); break;
            case Ending::Exception: throw std::bad_alloc();
          }
        }
      }
    };
    try {
      // The chart never closes channel 1, so on a normal end the job is finished by what runs
      // after it. run_program turns the first three endings into a status but lets bad_alloc
      // through.
      status = run_program(console, chart);
    } catch (const std::bad_alloc&) {
      status = 1;  // as the wiring reports it, once the console is gone
    }
  }
  EXPECT_EQ(status, GetParam().status) << GetParam().what;
  // A job ends in exactly one of two ways: finished once and never cancelled, or cancelled once
  // and never finished.
  EXPECT_EQ(service.finished_jobs.size(), GetParam().printed ? 1u : 0u) << GetParam().what;
  EXPECT_EQ(service.cancelled, GetParam().printed ? 0 : 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ChartEnding,
    ::testing::Values(WorkedEnding{"the chart's end", Ending::Normal, 0, true},
                      WorkedEnding{"Ctrl+C: what was printed is released", Ending::Break,
                                   kBreakStatus, true},
                      WorkedEnding{"an error nobody handles: cancelled", Ending::FatalStop,
                                   error::kBadFileNumber, false},
                      WorkedEnding{"out of memory: cancelled", Ending::Exception, 1, false}));

}  // namespace
}  // namespace console::printer
