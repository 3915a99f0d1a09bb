#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/output_channel.h"
#include "console/platform/printer_port.h"

namespace console::printer {
namespace {

// The print service as the test sets it; the port below only reads and records.
struct FakeService {
  DestinationState state;
  ipp_status_t create_status = IPP_STATUS_OK;
  ipp_status_t start_status = IPP_STATUS_OK;
  ipp_status_t finish_status = IPP_STATUS_OK;
  int failing_writes = 0;  // the next writes that fail
  std::vector<std::string> calls;
  std::vector<std::string> finished_jobs;
  std::string open_job;
  int cancelled = 0;
  std::chrono::milliseconds now{0};  // the device's clock

  int asked() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "state")); }
};

class FakePort final : public PrintServicePort {
 public:
  explicit FakePort(FakeService& service) : service_(service) {}
  DestinationState destination_state() override {
    service_.calls.push_back("state");
    return service_.state;
  }
  ipp_status_t create_job() override {
    service_.calls.push_back("create");
    service_.open_job.clear();
    return service_.create_status;
  }
  ipp_status_t start_document() override {
    service_.calls.push_back("start");
    return service_.start_status;
  }
  ipp_status_t write(std::span<const std::uint8_t> bytes) override {
    service_.calls.push_back("write " + std::to_string(bytes.size()));
    if (service_.failing_writes > 0) {
      --service_.failing_writes;
      service_.open_job.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                                  bytes.size() / 2));  // half sent
      return IPP_STATUS_ERROR_DEVICE;
    }
    service_.open_job.append(bytes.begin(), bytes.end());
    return IPP_STATUS_OK;
  }
  ipp_status_t finish() override {
    service_.calls.push_back("finish");
    if (service_.finish_status == IPP_STATUS_OK)
      service_.finished_jobs.push_back(service_.open_job);
    return service_.finish_status;
  }
  void cancel() override {
    service_.calls.push_back("cancel");
    ++service_.cancelled;
  }

 private:
  FakeService& service_;
};

using namespace std::chrono_literals;

// Every block handed over at once, so that the tests see each write.
constexpr Pacing kBlockByBlock{100ms, 1};

std::unique_ptr<Device> open_on(FakeService& service, Pacing pacing = kBlockByBlock) {
  return open_printer_device(
      std::make_unique<FakePort>(service), [&service] { return service.now; }, pacing);
}

int error_at_open(FakeService& service) {
  try {
    open_on(service);
  } catch (const DeviceError& error) {
    return error.number;
  }
  return 0;
}

template <typename Operation>
int error_of(Operation&& operation) {
  try {
    operation();
  } catch (const DeviceError& error) {
    return error.number;
  }
  return 0;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

DestinationState with_reasons(std::vector<std::string> reasons) {
  DestinationState state;
  state.state = IPP_PSTATE_PROCESSING;
  state.reasons = std::move(reasons);
  return state;
}

DestinationState stopped(std::vector<std::string> reasons = {"paused"}) {
  DestinationState state = with_reasons(std::move(reasons));
  state.state = IPP_PSTATE_STOPPED;
  return state;
}

DestinationState not_accepting() {
  DestinationState state;
  state.accepting = false;
  return state;
}

DestinationState lookup_failed(ipp_status_t status, DestinationKind kind = DestinationKind::Named) {
  DestinationState state;
  state.lookup = status;
  state.kind = kind;
  return state;
}

// Printer states as a user meets them, each with the error the fault table gives for a
// printer: not ready 24, write fault 25, out of paper 27.
struct WorkedState {
  const char* what;
  DestinationState state;
  int number;
};

class PrinterFault : public ::testing::TestWithParam<WorkedState> {};

TEST_P(PrinterFault, WaitsForTheFirstBlockAndTakesNoneOfIt) {
  FakeService service;
  service.state = GetParam().state;
  auto device = open_on(service);
  EXPECT_EQ(error_of([&] { device->write(bytes_of("legend")); }), GetParam().number)
      << GetParam().what;
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state"})) << "no job, no block";
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PrinterFault,
    ::testing::Values(
        WorkedState{"paused by its administrator: not ready", stopped(), error::kDeviceTimeout},
        WorkedState{"not taking jobs: not ready", not_accepting(), error::kDeviceTimeout},
        WorkedState{"print service not running: not ready",
                    lookup_failed(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE), error::kDeviceTimeout},
        WorkedState{"no printer set up as the default yet: not ready",
                    lookup_failed(IPP_STATUS_ERROR_NOT_FOUND, DestinationKind::Default),
                    error::kDeviceTimeout},
        WorkedState{"paper jammed: a write fault", with_reasons({"media-jam-error"}),
                    error::kDeviceFault},
        WorkedState{"out of paper", with_reasons({"media-empty-error"}), error::kOutOfPaper},
        WorkedState{"paused because the paper ran out: out of paper, the thing to mend",
                    stopped({"paused", "media-empty-error"}), error::kOutOfPaper}));

TEST(PrinterDevice, WarningsAreNoFault) {
  FakeService service;
  service.state = with_reasons({"toner-low-warning", "media-low-report"});
  auto device = open_on(service);
  EXPECT_EQ(error_of([&] { device->write(bytes_of("legend")); }), 0);
}

// What no Enter at the printer can mend ends the opening, with the table's number.
class Refusal : public ::testing::TestWithParam<WorkedState> {};

TEST_P(Refusal, EndsTheOpening) {
  FakeService service;
  service.state = GetParam().state;
  EXPECT_EQ(error_at_open(service), GetParam().number) << GetParam().what;
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state"}));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, Refusal,
                         ::testing::Values(WorkedState{"PRINTER=nope: an unknown unit",
                                                       lookup_failed(IPP_STATUS_ERROR_NOT_FOUND),
                                                       error::kDeviceUnavailable},
                                           WorkedState{"a user the queue denies: permission denied",
                                                       lookup_failed(IPP_STATUS_ERROR_FORBIDDEN),
                                                       error::kPermissionDenied},
                                           WorkedState{"an answer nobody expects: any other fault",
                                                       lookup_failed(IPP_STATUS_ERROR_BAD_REQUEST),
                                                       error::kDeviceIoError}));

struct WorkedStatus {
  const char* what;
  ipp_status_t status;
  int number;
};

// Job creation refused by a scheduler that is busy, denies us or lost the queue.
class JobRefused : public ::testing::TestWithParam<WorkedStatus> {};

TEST_P(JobRefused, IsReportedByTheFirstBlock) {
  FakeService service;
  service.create_status = GetParam().status;
  auto device = open_on(service);
  EXPECT_EQ(error_of([&] { device->write(bytes_of("block")); }), GetParam().number)
      << GetParam().what;
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state", "create"}));
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, JobRefused,
    ::testing::Values(
        WorkedStatus{"scheduler busy: not ready", IPP_STATUS_ERROR_BUSY, error::kDeviceTimeout},
        WorkedStatus{"queue stopped taking jobs: not ready", IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS,
                     error::kDeviceTimeout},
        WorkedStatus{"user denied: permission denied", IPP_STATUS_ERROR_FORBIDDEN,
                     error::kPermissionDenied},
        WorkedStatus{"queue deleted since: an unknown unit", IPP_STATUS_ERROR_NOT_FOUND,
                     error::kDeviceUnavailable},
        WorkedStatus{"not plain text after all: any other fault",
                     IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, error::kDeviceIoError}));

TEST(PrinterDevice, AsksBeforeTheFirstBlockAndAtTheCloseStreamsTheBlocksAndFinishes) {
  FakeService service;
  auto device = open_on(service);
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state"})) << "no job before the first block";
  const auto first = bytes_of("first block");
  const auto second = bytes_of("second");
  EXPECT_EQ(device->write(first), first.size());
  service.now = 10ms;
  EXPECT_EQ(device->write(second), second.size());
  service.now = 20ms;
  device->close();
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state", "create", "start",
                                                     "write 11", "write 6", "state", "finish"}));
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"first blocksecond"}));
}

// 10,000 days of chart are 1,313 blocks: asking before each of them made printing ten times
// slower than lp.
TEST(PrinterDevice, ABurstOfBlocksIsAskedAboutOnlyBeforeTheFirstAndAtTheClose) {
  FakeService service;
  auto device = open_on(service);
  const auto block = bytes_of(std::string(512, 'x'));
  for (int i = 0; i < 1313; ++i) device->write(block);
  device->close();
  EXPECT_EQ(service.asked(), 3) << "open, first block, close";
}

TEST(PrinterDevice, BlocksAreHandedOverInRunsOfThirtyTwoKilobytesAndTheRestAtTheClose) {
  FakeService service;
  auto device = open_on(service, Pacing{});
  const auto block = bytes_of(std::string(512, 'x'));
  for (int i = 0; i < 65; ++i) device->write(block);
  device->close();
  EXPECT_EQ(service.calls,
            (std::vector<std::string>{"state", "state", "create", "start", "write 32768", "state",
                                      "write 512", "finish"}));
  EXPECT_EQ(service.finished_jobs.at(0).size(), 65u * 512u);
}

TEST(PrinterDevice, AFailedRunTakesNoneOfTheBlockThatCompletedIt) {
  FakeService service;
  auto device = open_on(service, Pacing{100ms, 8});
  device->write(bytes_of("abcd"));
  service.failing_writes = 2;
  const auto block = bytes_of("efgh");
  EXPECT_EQ(error_of([&] { device->write(block); }), error::kDeviceFault);
  device->write(block);  // the channel's retry
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"abcdefgh"}));
}

TEST(PrinterDevice, BlocksFlowingForASecondAndAHalfAreAskedAboutEveryTenthOfASecond) {
  FakeService service;
  auto device = open_on(service);
  const auto block = bytes_of("block");
  for (int ms = 0; ms < 1500; ms += 10) {
    service.now = std::chrono::milliseconds(ms);
    device->write(block);
  }
  // Asked at 0, 100, ..., 1400 ms: 15 times, with the open's question 16.
  EXPECT_EQ(service.asked(), 16);
}

TEST(PrinterDevice, APauseIsFoundWithinATenthOfASecondAndLosesNothing) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("one "));
  service.state = stopped();
  service.now = 99ms;
  device->write(bytes_of("two "));  // the queue keeps it while stopped
  service.now = 100ms;
  const auto three = bytes_of("three ");
  EXPECT_EQ(error_of([&] { device->write(three); }), error::kDeviceTimeout);
  service.state = {};
  device->write(three);  // the Enter a moment later: asked again, not taken on trust
  device->close();
  EXPECT_EQ(service.asked(), 5);
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"one two three "}));
}

TEST(PrinterDevice, AFaultBeforeABlockTakesNoneOfItAndTheJobGoesOn) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("legend "));
  service.now = 100ms;
  service.state = with_reasons({"media-empty-error"});
  const auto block = bytes_of("chart");
  EXPECT_EQ(error_of([&] { device->write(block); }), error::kOutOfPaper);
  EXPECT_EQ(error_of([&] { device->write(block); }), error::kOutOfPaper)
      << "an Enter before the paper is in: asked again however soon";
  service.state = {};
  device->write(block);
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"legend chart"}));
  EXPECT_EQ(service.cancelled, 0);
}

TEST(PrinterDevice, APauseJustBeforeTheEndIsReportedByTheClose) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("chart"));
  service.state = stopped();
  EXPECT_EQ(error_of([&] { device->close(); }), error::kDeviceTimeout);
  EXPECT_TRUE(service.finished_jobs.empty());
  service.state = {};
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"chart"}));
}

TEST(PrinterDevice, ClosedUnwrittenLeavesNoJob) {
  FakeService service;
  auto device = open_on(service);
  device->close();
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state"}));
}

TEST(PrinterDevice, AFailedDocumentStartCancelsTheJob) {
  FakeService service;
  service.start_status = IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED;
  auto device = open_on(service);
  try {
    device->write(bytes_of("x"));
    ADD_FAILURE() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number, error::kDeviceIoError);
  }
  EXPECT_EQ(service.calls.back(), "cancel");
}

TEST(PrinterDevice, ABrokenStreamIsMendedOnceInANewJobWithoutAFault) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("one "));
  service.failing_writes = 1;
  device->write(bytes_of("two "));
  device->close();
  EXPECT_EQ(service.cancelled, 1) << "the broken job must not print half";
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"one two "}));
}

TEST(PrinterDevice, AWriteThatFailsAgainIsADeviceFaultAndTheRetrySendsTheWholeJobOnce) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("one "));
  service.failing_writes = 2;
  const auto block = bytes_of("two ");
  try {
    device->write(block);
    ADD_FAILURE() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number, error::kDeviceFault);
  }
  EXPECT_EQ(service.cancelled, 2);
  device->write(block);
  device->write(bytes_of("three"));
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"one two three"}));
}

TEST(PrinterDevice, AFailedFinishIsRetriedWithTheWholeJob) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("chart"));
  service.finish_status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  try {
    device->close();
    ADD_FAILURE() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number, error::kDeviceTimeout);
  }
  service.finish_status = IPP_STATUS_OK;
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"chart"}));
}

TEST(PrinterDevice, LeftOpenByAnEarlyEndPrintsWhatItTook) {
  FakeService service;
  open_on(service)->write(bytes_of("half a chart"));
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"half a chart"}));
}

// Runs one print operation as the console does: again from its start after each fault.
template <typename Operation>
int with_retries(FakeService& service, Operation&& operation) {
  int faults = 0;
  for (Attempt attempt = Attempt::First;; attempt = Attempt::Repeat) {
    try {
      operation(attempt);
      return faults;
    } catch (const DeviceError&) {
      ++faults;
      service.state = {};  // the user fixes the printer and presses Enter
    }
  }
}

// Through a file channel, as a program prints: faults of every kind at block boundaries,
// found when the device next asks, each operation repeated after its fault, and the paper
// gets every byte once, in order.
TEST(PrinterDevice, UnderAFileChannelLosesAndRepeatsNothing) {
  FakeService service;
  FileChannel channel(open_on(service));
  std::string expected;
  int faults = 0;
  for (int line = 0; line < 200; ++line) {
    const std::string text = "line " + std::to_string(line) + " of the chart, long enough";
    expected += text + "\r\n";
    service.now += 30ms;
    // Now and then the printer fails: out of paper, paused, or a broken stream.
    if (line % 13 == 5) service.state = with_reasons({"media-empty-error"});
    if (line % 13 == 9) service.state = stopped();
    if (line % 13 == 11) service.failing_writes = 2;
    faults += with_retries(service, [&](Attempt attempt) {
      channel.begin_operation(attempt);
      channel.put_text(text);
      channel.newline();
    });
  }
  service.state = with_reasons({"media-needed"});
  faults += with_retries(service, [&](Attempt attempt) { channel.close(attempt); });
  EXPECT_GT(faults, 10);
  ASSERT_EQ(service.finished_jobs.size(), 1u);
  EXPECT_EQ(service.finished_jobs[0], expected);
}

}  // namespace
}  // namespace console::printer
