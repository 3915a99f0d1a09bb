#include <gtest/gtest.h>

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

std::unique_ptr<Device> open_on(FakeService& service,
                                DestinationKind kind = DestinationKind::Default) {
  return open_printer_device(std::make_unique<FakePort>(service), kind);
}

int error_at_open(FakeService& service, DestinationKind kind) {
  try {
    open_on(service, kind);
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

DestinationState lookup_failed(ipp_status_t status) {
  DestinationState state;
  state.lookup = status;
  return state;
}

struct StateCase {
  const char* what;
  DestinationState state;
  DestinationKind kind;
  int number;
};

class DestinationFault : public ::testing::TestWithParam<StateCase> {};

TEST_P(DestinationFault, IsReportedWhenTheChannelOpensAndBeforeABlock) {
  FakeService service;
  service.state = GetParam().state;
  EXPECT_EQ(error_at_open(service, GetParam().kind), GetParam().number) << GetParam().what;

  FakeService later;
  auto device = open_on(later, GetParam().kind);
  later.state = GetParam().state;
  const auto block = bytes_of("block");
  int number = 0;
  try {
    device->write(block);
  } catch (const DeviceError& error) {
    number = error.number;
  }
  EXPECT_EQ(number, GetParam().number) << GetParam().what;
  if (number != 0) {
    EXPECT_EQ(later.calls, (std::vector<std::string>{"state", "state"})) << "no job, no block";
  }
}

constexpr auto kDefault = DestinationKind::Default;
constexpr auto kNamed = DestinationKind::Named;

INSTANTIATE_TEST_SUITE_P(
    Rows, DestinationFault,
    ::testing::Values(
        StateCase{"idle", {}, kDefault, 0},
        StateCase{"printing another job", with_reasons({}), kDefault, 0},
        StateCase{"warnings and reports are no faults",
                  with_reasons({"media-low-report", "toner-low-warning", "media-empty-warning",
                                "cups-waiting-for-job-completed"}),
                  kDefault, 0},
        StateCase{"media empty", with_reasons({"media-empty-error"}), kDefault, error::kOutOfPaper},
        StateCase{"media empty, bare keyword", with_reasons({"media-empty"}), kDefault,
                  error::kOutOfPaper},
        StateCase{"media needed", with_reasons({"media-needed-error"}), kDefault,
                  error::kOutOfPaper},
        StateCase{"out of paper wins over paused", stopped({"paused", "media-empty-error"}),
                  kDefault, error::kOutOfPaper},
        StateCase{"jam", with_reasons({"media-jam-error"}), kDefault, error::kDeviceFault},
        StateCase{"door open", with_reasons({"door-open"}), kDefault, error::kDeviceFault},
        StateCase{"cover open", with_reasons({"cover-open-error"}), kDefault, error::kDeviceFault},
        StateCase{"interlock open", with_reasons({"interlock-open-error"}), kDefault,
                  error::kDeviceFault},
        StateCase{"another printer error", with_reasons({"toner-empty-error"}), kDefault,
                  error::kDeviceFault},
        StateCase{"a bare unknown keyword is no fault", with_reasons({"offline"}), kDefault, 0},
        StateCase{"paused", stopped(), kDefault, error::kDeviceTimeout},
        StateCase{"stopped without a reason", stopped({}), kDefault, error::kDeviceTimeout},
        StateCase{"not accepting jobs", not_accepting(), kDefault, error::kDeviceTimeout},
        StateCase{"no default destination", lookup_failed(IPP_STATUS_ERROR_NOT_FOUND), kDefault,
                  error::kDeviceTimeout},
        StateCase{"unknown destination name", lookup_failed(IPP_STATUS_ERROR_NOT_FOUND), kNamed,
                  error::kDeviceUnavailable},
        StateCase{"service not reachable", lookup_failed(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE),
                  kDefault, error::kDeviceTimeout},
        StateCase{"service not reachable, named",
                  lookup_failed(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE), kNamed,
                  error::kDeviceTimeout},
        StateCase{"refused", lookup_failed(IPP_STATUS_ERROR_FORBIDDEN), kDefault,
                  error::kPermissionDenied},
        StateCase{"not authenticated", lookup_failed(IPP_STATUS_ERROR_NOT_AUTHENTICATED), kDefault,
                  error::kPermissionDenied},
        StateCase{"not authorized", lookup_failed(IPP_STATUS_ERROR_NOT_AUTHORIZED), kDefault,
                  error::kPermissionDenied},
        StateCase{"authentication cancelled",
                  lookup_failed(IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED), kDefault,
                  error::kPermissionDenied},
        StateCase{"a strange status", lookup_failed(IPP_STATUS_ERROR_BAD_REQUEST), kDefault,
                  error::kDeviceIoError}));

struct StatusCase {
  ipp_status_t status;
  int number;
};

// Job creation fails with the statuses of a scheduler that is busy, refusing or broken.
class JobFault : public ::testing::TestWithParam<StatusCase> {};

TEST_P(JobFault, OfTheCreatedJobIsReportedByTheFirstBlock) {
  FakeService service;
  service.create_status = GetParam().status;
  auto device = open_on(service, kNamed);
  const auto block = bytes_of("block");
  int number = 0;
  try {
    device->write(block);
  } catch (const DeviceError& error) {
    number = error.number;
  }
  EXPECT_EQ(number, GetParam().number) << ippErrorString(GetParam().status);
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state", "create"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JobFault,
    ::testing::Values(StatusCase{IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_BUSY, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_TEMPORARY, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_TIMEOUT, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, error::kDeviceTimeout},
                      StatusCase{IPP_STATUS_ERROR_DEVICE, error::kDeviceFault},
                      StatusCase{IPP_STATUS_ERROR_JOB_CANCELED, error::kDeviceFault},
                      StatusCase{IPP_STATUS_ERROR_INTERNAL, error::kDeviceFault},
                      StatusCase{IPP_STATUS_ERROR_FORBIDDEN, error::kPermissionDenied},
                      StatusCase{IPP_STATUS_ERROR_NOT_FOUND, error::kDeviceUnavailable},
                      StatusCase{IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED,
                                 error::kDeviceIoError},
                      StatusCase{IPP_STATUS_ERROR_NOT_POSSIBLE, error::kDeviceIoError}));

TEST(PrinterDevice, ChecksAtOpenAndBeforeEachBlockStreamsThemAndFinishesAtClose) {
  FakeService service;
  auto device = open_on(service);
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state"})) << "no job before the first block";
  const auto first = bytes_of("first block");
  const auto second = bytes_of("second");
  EXPECT_EQ(device->write(first), first.size());
  EXPECT_EQ(device->write(second), second.size());
  device->close();
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state", "create", "start",
                                                     "write 11", "state", "write 6", "finish"}));
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"first blocksecond"}));
}

TEST(PrinterDevice, ClosedUnwrittenLeavesNoJob) {
  FakeService service;
  auto device = open_on(service);
  device->close();
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state"}));
}

TEST(PrinterDevice, AFaultBeforeABlockTakesNoneOfItAndTheJobGoesOn) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("legend "));
  service.state = with_reasons({"media-empty-error"});
  const auto block = bytes_of("chart");
  EXPECT_THROW(device->write(block), DeviceError);
  service.state = {};
  device->write(block);
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"legend chart"}));
  EXPECT_EQ(service.cancelled, 0);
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
// each operation repeated after its fault, and the paper gets every byte once, in order.
TEST(PrinterDevice, UnderAFileChannelLosesAndRepeatsNothing) {
  FakeService service;
  FileChannel channel(open_on(service));
  std::string expected;
  int faults = 0;
  for (int line = 0; line < 200; ++line) {
    const std::string text = "line " + std::to_string(line) + " of the chart, long enough";
    expected += text + "\r\n";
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
