// SPDX-License-Identifier: GPL-2.0-or-later
// A print service for the printer device's tests: the test sets its answers, the port
// over it only reads and records.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/platform/printer/printer_port.h"

namespace console::printer {

// The print service as the test sets it; the port below only reads and records.
struct FakeService {
  DestinationState state;
  ipp_status_t create_status = IPP_STATUS_OK;
  ipp_status_t start_status = IPP_STATUS_OK;
  ipp_status_t finish_status = IPP_STATUS_OK;
  int failing_writes = 0;     // the next writes that fail, the stream broken
  int unanswered_writes = 0;  // the next writes the service does not answer in time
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
    if (service_.unanswered_writes > 0) {
      --service_.unanswered_writes;
      return kNoAnswer;
    }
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

}  // namespace console::printer
