// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "console/platform/printer/printer_port.h"
#include "tests/printer/fake_print_service.h"

namespace console::printer {
namespace {

using namespace std::chrono_literals;

// Every block handed over at once, so that the tests see each write.
constexpr Pacing kBlockByBlock{100ms, 1};

// The fake port and the clock both refer to the test's own service, so a test can change answers
// or move the time after the device is open, and read the calls at any point. Time stands still
// unless service.now is set. The service has to outlive the device.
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

// The state is set after with_reasons, which has just made it PROCESSING. Without an argument the
// one reason is "paused", which names no paper or write fault.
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

// The kind changes what the same status means: NOT_FOUND for a Default printer lets the device
// open and fails the first write as not ready, while for a Named one it ends the opening with
// kDeviceUnavailable.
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

// Opens with the fault already present, which must not throw here: open_on is outside error_of, so
// an error from it would fail the test. The first "state" is the opening's question, the second
// the write's, and no "create" may follow.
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

// The service's state is left at its default, so both questions pass and the error can come only
// from create_job. The calls stop at "create": a job that was never made is neither started nor
// cancelled.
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

// The blocks come at 0 and 10 ms and the close at 20 ms, all inside the 100 ms for which an answer
// holds, so the third "state" is there because close asks whatever the time. With a run length of
// 1 each block is its own write: 11 bytes, then 6.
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
  // The default pacing gathers 64 blocks of 512 bytes into a run of 32,768. The 65th is left over,
  // and close asks for the state before handing over its 512 bytes and finishing.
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
  // Runs are 8 bytes here: "abcd" is only held, and "efgh" completes the run and sets off the
  // write. Two failures are needed, since one alone is mended in a new job without an error. Had
  // the device kept the refused block, the retry would make the paper read "abcdefghefgh".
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
  // At 99 ms the answer from 0 ms still holds, so the pause goes unnoticed and "two " is accepted;
  // at 100 ms the device asks again and refuses "three ".
  service.now = 99ms;
  device->write(bytes_of("two "));  // the queue keeps it while stopped
  service.now = 100ms;
  const auto three = bytes_of("three ");
  EXPECT_EQ(error_of([&] { device->write(three); }), error::kDeviceTimeout);
  service.state = {};
  device->write(three);  // the Enter a moment later: asked again, not taken on trust
  device->close();
  // The questions are the opening's, those before "one ", the refused "three " and its repeat, and
  // the close's. The repeat comes at 100 ms too, so a fault must not start a new 100 ms of trust.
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
  // Close may throw and be called again: the fault is found before finish is called, so the job
  // stays open and the second close completes it with the same bytes.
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
  // The device is still alive here, so the cancel comes from the failed write itself and not from
  // the destructor.
  EXPECT_EQ(service.calls.back(), "cancel");
}

TEST(PrinterDevice, ABrokenStreamIsMendedOnceInANewJobWithoutAFault) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("one "));
  // The fake keeps half of a failing write, so the first job holds "one tw" when it is cancelled.
  // create_job clears open_job, and the device sends "one " and "two " again within the same call
  // to write.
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
  // The first failure breaks the original job and the second the new job made to mend it, hence
  // two cancels and a fault. "one " has been accepted and must be sent again, while the refused
  // "two " comes back only with the caller's retry.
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
  // All bytes were delivered, but a job whose finish failed is not done: close reports it and
  // stays repeatable. The fake empties open_job only in create_job, so sending the bytes again
  // without a new job would give "chartchart".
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

TEST(PrinterDevice, LeftOpenByAnUnannouncedEndIsCancelledNotPrinted) {
  FakeService service;
  // The device is a temporary, destroyed at the end of this statement with its job still open; its
  // destructor has to cancel, as nobody called close or end_early.
  open_on(service)->write(bytes_of("half a chart"));  // then an exception, say
  EXPECT_TRUE(service.finished_jobs.empty());
  EXPECT_EQ(service.cancelled, 1);
}

// How the program ends decides: after *Break* what it printed is the user's, with the
// bytes still pending in the channel; after a failure half a chart must not print.
struct WorkedEnd {
  const char* what;
  EarlyEnd how;
  std::vector<std::string> finished;
  int cancelled;
};

class EndedEarly : public ::testing::TestWithParam<WorkedEnd> {};

// With Break the pending bytes follow those already written, giving "legend pending" and no
// cancel; with Failure they are dropped and the job is cancelled once. The count is read again
// after reset because the destructor, which cancels an open job, must see that this one has ended.
TEST_P(EndedEarly, ReleasesOrCancelsTheJob) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("legend "));
  device->end_early(GetParam().how, bytes_of("pending"));
  EXPECT_EQ(service.finished_jobs, GetParam().finished) << GetParam().what;
  EXPECT_EQ(service.cancelled, GetParam().cancelled) << GetParam().what;
  device.reset();
  EXPECT_EQ(service.cancelled, GetParam().cancelled) << "nothing more when the device goes";
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, EndedEarly,
    ::testing::Values(WorkedEnd{"Ctrl+C: released", EarlyEnd::Break, {"legend pending"}, 0},
                      WorkedEnd{
                          "fatal_stop or another failure: cancelled", EarlyEnd::Failure, {}, 1}));

TEST(PrinterDevice, BreakWithThePrinterNotReadyStillReleasesWhatWasPrinted) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("legend "));
  service.state = stopped();  // the queue keeps the job until the printer is back
  service.now = 100ms;
  // The refused "day" is not kept by the device, so the released job holds "legend " alone. The
  // printer is still stopped when end_early is called: unlike close, a Break finishes the job in
  // spite of that.
  EXPECT_EQ(error_of([&] { device->write(bytes_of("day")); }), error::kDeviceTimeout);
  device->end_early(EarlyEnd::Break, {});
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"legend "}));
}

TEST(PrinterDevice, BreakWithAServiceThatCannotTakeTheEndCancelsTheJob) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("legend "));
  service.finish_status = kNoAnswer;
  // The failed finish must not escape as an exception, since nothing here catches one: end_early
  // gives up the job and cancels it instead.
  device->end_early(EarlyEnd::Break, {});
  EXPECT_TRUE(service.finished_jobs.empty());
  EXPECT_EQ(service.cancelled, 1);
}

// A service that stops answering in mid-stream (stopped, or stuck): the user hears of it
// once the time limit has passed, not after a new job has been tried on it as well.
TEST(PrinterDevice, AServiceThatDoesNotAnswerAWriteIsNotReadyAndTheJobIsSentAgainWhole) {
  FakeService service;
  auto device = open_on(service);
  device->write(bytes_of("one "));
  service.unanswered_writes = 1;
  const auto block = bytes_of("two ");
  EXPECT_EQ(error_of([&] { device->write(block); }), error::kDeviceTimeout);
  // The second "write 4" is "two ", which gets no answer. A broken stream would be followed by
  // another "create" at this point; here the job is cancelled and the fault raised, and the new
  // job waits for the repeated write.
  EXPECT_EQ(service.calls, (std::vector<std::string>{"state", "state", "create", "start", "write 4",
                                                     "write 4", "cancel"}));
  device->write(block);  // the Enter once the service is back
  device->close();
  EXPECT_EQ(service.finished_jobs, (std::vector<std::string>{"one two "}));
}

// The job's bytes come back from the spool, however many runs ago they were handed over.
TEST(PrinterDevice, ALongJobWhoseStreamBreaksIsSentAgainWholeInANewJob) {
  FakeService service;
  auto device = open_on(service, Pacing{});
  std::string expected;
  for (int block = 0; block < 400; ++block) {
    const std::string text(512, static_cast<char>('a' + block % 26));
    expected += text;
    // With runs of 64 blocks, four runs (131,072 bytes) have gone out by block 255, and the
    // failure set here strikes the fifth, completed by block 319. The new job therefore has to
    // start again from byte 0 with runs the device handed over long ago.
    if (block == 300) service.failing_writes = 1;
    device->write(bytes_of(text));
  }
  device->close();
  EXPECT_EQ(service.cancelled, 1);
  ASSERT_EQ(service.finished_jobs.size(), 1u);
  EXPECT_EQ(service.finished_jobs[0].size(), expected.size());
  EXPECT_EQ(service.finished_jobs[0], expected);
}

// Runs one print operation as the console does: again from its start after each fault.
template <typename Operation>
int with_retries(FakeService& service, Operation&& operation) {
  int faults = 0;
  // First is passed once and Repeat on each later pass, which tells the channel that an operation
  // is being made again. Only the state is reset after a fault; failing_writes counts itself down
  // in the port.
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
    // At 30 ms a line an answer goes stale after four lines, so a state set below may be found
    // some lines later, and a newer one may have replaced it by then.
    service.now += 30ms;
    // Now and then the printer fails: out of paper, paused, or a broken stream.
    if (line % 13 == 5) service.state = with_reasons({"media-empty-error"});
    if (line % 13 == 9) service.state = stopped();
    if (line % 13 == 11) service.failing_writes = 2;
    faults += with_retries(service, [&](Attempt attempt) {
      // The whole line is repeated after a fault, text included, so bytes taken before the fault
      // must not be taken twice.
      channel.begin_operation(attempt);
      channel.put_text(text);
      channel.newline();
    });
  }
  service.state = with_reasons({"media-needed"});
  faults += with_retries(service, [&](Attempt attempt) { channel.close(attempt); });
  // Each of the three failures is set 15 times in 200 lines. This bound proves that enough of them
  // were met: with no faults at all, the comparison below would pass without testing a retry.
  EXPECT_GT(faults, 10);
  ASSERT_EQ(service.finished_jobs.size(), 1u);
  EXPECT_EQ(service.finished_jobs[0], expected);
}

}  // namespace
}  // namespace console::printer
