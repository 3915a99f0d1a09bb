// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/system/run_reporting.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/errors.h"

namespace console {
namespace {

// One row serves both tests below, so `run` is called once in each and must behave the same every
// time. `what` only labels a failed expectation.
struct WorkedFailure {
  const char* what;
  std::function<int()> run;
  int status;
  std::string report;  // on standard error
  std::string told;    // to a wiring that asks for the line
};

class RunReporting : public ::testing::TestWithParam<WorkedFailure> {};

TEST_P(RunReporting, EndsWithAStatusAndAReadableLine) {
  ::testing::internal::CaptureStderr();
  const int status = run_reporting_failures("kavel", GetParam().run);
  // Fetching the text also ends the capture, so messages from failed expectations reach the real
  // standard error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().report) << GetParam().what;
  EXPECT_EQ(status, GetParam().status) << GetParam().what;
}

TEST_P(RunReporting, TellsTheLineToAWiringThatAsksBesidesStandardError) {
  std::string told;
  ::testing::internal::CaptureStderr();
  // The callback copies the line into a string, so the view need not outlive the call. If it is
  // never called, `told` stays empty, which is what rows with no line to tell expect.
  const int status = run_reporting_failures("kavel", GetParam().run,
                                            [&told](std::string_view line) { told = line; });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().report) << GetParam().what;
  EXPECT_EQ(told, GetParam().told) << GetParam().what;
  EXPECT_EQ(status, GetParam().status) << GetParam().what;
}

// A lambda that only throws would be deduced to return void, hence the explicit int needed by
// std::function<int()>. A ProgramExit keeps its own status, such as 130 or 53, while the other two
// exceptions end with 1. Where a line is told, it is the report without the "kavel: " prefix and
// the newline.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RunReporting,
    ::testing::Values(WorkedFailure{"a normal end", [] { return 0; }, 0, "", ""},
                      WorkedFailure{"Break", []() -> int { throw ProgramExit{130}; }, 130, "", ""},
                      WorkedFailure{"a fatal stop with a note of the program's own",
                                    []() -> int {
                                      // The note appears on standard error under the program's
                                      // name, yet the callback gets nothing, unlike the two
                                      // exceptions below.
                                      throw ProgramExit{53, "the file chart.dat is missing"};
                                    },
                                    53, "kavel: the file chart.dat is missing\n", ""},
                      WorkedFailure{"out of memory (a chart under ulimit -v)",
                                    []() -> int { throw std::bad_alloc(); }, 1,
                                    "kavel: stopped: out of memory\n", "stopped: out of memory"},
                      WorkedFailure{
                          "a terminal it cannot use",
                          []() -> int { throw std::runtime_error("unknown terminal type"); }, 1,
                          "kavel: unknown terminal type\n", "unknown terminal type"}));

}  // namespace
}  // namespace console
