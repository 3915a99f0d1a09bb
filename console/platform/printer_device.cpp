// The printer device over a port. Invariants: a fault found by asking the destination is
// found before a block is taken, so it takes none of that block; every byte taken belongs
// to the current job and is kept until the job is finished, so a job whose stream broke is
// sent again whole in a new one and the paper still gets every byte once; a write that
// fails takes nothing of its block. The destination is asked again after every fault and
// before every new job, so a retry never goes on the strength of an old answer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "console/errors.h"
#include "console/platform/printer_faults.h"
#include "console/platform/printer_port.h"

namespace console::printer {
namespace {

enum class Job { None, Open, Broken, Finished };

class PrinterDevice final : public Device {
 public:
  PrinterDevice(std::unique_ptr<PrintServicePort> port, Clock clock, Pacing pacing)
      : port_(std::move(port)), clock_(std::move(clock)), pacing_(pacing) {}
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // What a person can mend at the printer waits for the first block, so that it is met
  // where the chart is being printed; the rest ends the opening.
  void look_up() {
    const int number = ask();
    if (number != kReady && !is_printer_fault(number)) throw DeviceError{number};
  }

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    if (job_ == Job::Finished) throw DeviceError{error::kBadFileNumber};
    if (bytes.empty()) return 0;
    if (state_due()) check_ready();
    ensure_job();
    const std::size_t before = taken_.size();
    taken_.insert(taken_.end(), bytes.begin(), bytes.end());
    if (taken_.size() - sent_ >= pacing_.send_run) {
      try {
        send_unsent();
      } catch (const DeviceError&) {
        taken_.resize(before);  // the channel writes this block again
        throw;
      }
    }
    return bytes.size();
  }

  void close() override {
    if (job_ == Job::Finished) return;
    if (job_ == Job::None && taken_.empty()) {  // never written: no empty job
      job_ = Job::Finished;
      return;
    }
    check_ready();
    ensure_job();
    send_unsent();
    const ipp_status_t status = port_->finish();
    if (status != IPP_STATUS_OK) {
      break_job();
      throw DeviceError{error_for_status(status, kind_)};
    }
    job_ = Job::Finished;
    taken_ = {};
  }

 private:
  int ask() {
    const DestinationState state = port_->destination_state();
    asked_at_ = clock_();
    kind_ = state.kind;
    return error_for_state(state);
  }

  void check_ready() {
    must_ask_ = true;  // until an answer says ready
    const int number = ask();
    if (number != kReady) throw DeviceError{number};
    must_ask_ = false;
  }

  bool state_due() const {
    return must_ask_ || job_ != Job::Open || clock_() - asked_at_ >= pacing_.state_interval;
  }

  void ensure_job() {
    if (job_ == Job::Open) return;
    ipp_status_t status = port_->create_job();
    if (status == IPP_STATUS_OK) {
      status = port_->start_document();
      if (status != IPP_STATUS_OK) port_->cancel();
    }
    if (status != IPP_STATUS_OK) throw DeviceError{error_for_status(status, kind_)};
    job_ = Job::Open;
    sent_ = 0;  // a new job gets all that was taken
  }

  std::span<const std::uint8_t> unsent() const {
    return std::span<const std::uint8_t>(taken_).subspan(sent_);
  }

  void send_unsent() {
    if (unsent().empty()) return;
    if (port_->write(unsent()) != IPP_STATUS_OK) {
      // A stream broken by a service that has since come back (or timed out while a prompt
      // waited) is mended once at once, in a new job, before the user is asked.
      break_job();
      ensure_job();
      if (port_->write(unsent()) != IPP_STATUS_OK) {
        break_job();
        throw DeviceError{error_for_failed_write()};
      }
    }
    sent_ = taken_.size();
  }

  void break_job() {
    port_->cancel();
    job_ = Job::Broken;
  }

  std::unique_ptr<PrintServicePort> port_;
  Clock clock_;
  Pacing pacing_;
  DestinationKind kind_ = DestinationKind::Named;  // of the latest answer
  bool must_ask_ = true;
  std::chrono::milliseconds asked_at_{};
  Job job_ = Job::None;
  std::vector<std::uint8_t> taken_;  // the current job's bytes so far
  std::size_t sent_ = 0;             // of them, those in the open job's stream
};

PrinterDevice::~PrinterDevice() {
  // Left open by an early end: what was taken is printed rather than lost.
  if (job_ != Job::Open) return;
  if (unsent().empty() || port_->write(unsent()) == IPP_STATUS_OK) {
    port_->finish();
  } else {
    port_->cancel();
  }
}

}  // namespace

std::chrono::milliseconds steady_clock_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

std::unique_ptr<Device> open_printer_device(std::unique_ptr<PrintServicePort> port, Clock clock,
                                            Pacing pacing) {
  auto device = std::make_unique<PrinterDevice>(std::move(port), std::move(clock), pacing);
  device->look_up();
  return device;
}

}  // namespace console::printer
