// The printer device over a port. Invariants: the destination is checked before a block is
// handed over, so a fault takes none of it; every byte taken belongs to the current job
// and is kept until the job is finished, so a job whose stream broke is sent again whole in
// a new one and the paper still gets every byte once.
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
  PrinterDevice(std::unique_ptr<PrintServicePort> port, DestinationKind kind)
      : port_(std::move(port)), kind_(kind) {}
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void check_ready() {
    const int number = error_for_state(port_->destination_state(), kind_);
    if (number != kReady) throw DeviceError{number};
  }

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    if (job_ == Job::Finished) throw DeviceError{error::kBadFileNumber};
    if (bytes.empty()) return 0;
    check_ready();
    ensure_job();
    send(bytes);
    return bytes.size();
  }

  void close() override {
    if (job_ == Job::Finished) return;
    if (job_ == Job::None && taken_.empty()) {  // never written: no empty job
      job_ = Job::Finished;
      return;
    }
    ensure_job();
    const ipp_status_t status = port_->finish();
    if (status != IPP_STATUS_OK) {
      break_job();
      throw DeviceError{error_for_status(status, kind_)};
    }
    job_ = Job::Finished;
    taken_ = {};
  }

 private:
  void ensure_job() {
    if (job_ == Job::Open) return;
    ipp_status_t status = port_->create_job();
    if (status == IPP_STATUS_OK) {
      status = port_->start_document();
      if (status != IPP_STATUS_OK) port_->cancel();
    }
    if (status != IPP_STATUS_OK) throw DeviceError{error_for_status(status, kind_)};
    job_ = Job::Open;
    if (!taken_.empty() && port_->write(taken_) != IPP_STATUS_OK) {
      break_job();
      throw DeviceError{error_for_failed_write()};
    }
  }

  void send(std::span<const std::uint8_t> bytes) {
    if (port_->write(bytes) != IPP_STATUS_OK) {
      // A stream broken by a service that has since come back (or timed out while a prompt
      // waited) is mended once at once, in a new job, before the user is asked.
      break_job();
      ensure_job();
      if (port_->write(bytes) != IPP_STATUS_OK) {
        break_job();
        throw DeviceError{error_for_failed_write()};
      }
    }
    taken_.insert(taken_.end(), bytes.begin(), bytes.end());
  }

  void break_job() {
    port_->cancel();
    job_ = Job::Broken;
  }

  std::unique_ptr<PrintServicePort> port_;
  DestinationKind kind_;
  Job job_ = Job::None;
  std::vector<std::uint8_t> taken_;  // the current job's bytes so far
};

PrinterDevice::~PrinterDevice() {
  // Left open by an early end: what was taken is printed rather than lost.
  if (job_ == Job::Open) port_->finish();
}

}  // namespace

std::unique_ptr<Device> open_printer_device(std::unique_ptr<PrintServicePort> port,
                                            DestinationKind kind) {
  auto device = std::make_unique<PrinterDevice>(std::move(port), kind);
  device->check_ready();
  return device;
}

}  // namespace console::printer
