// The seam between the printer device and the print service: what the device asks of
// libcups, small enough that a test double can play every fault.
// Invariants: every call answers at once or within the port's connection timeout; a port
// holds at most one open job; write() sends all the bytes or reports a failure.
#pragma once

#include <cups/ipp.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/platform.h"

namespace console::printer {

// What the print service says of the destination right now.
struct DestinationState {
  ipp_status_t lookup = IPP_STATUS_OK;  // not OK: the state could not be had
  ipp_pstate_t state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::vector<std::string> reasons;  // printer-state-reasons keywords
};

class PrintServicePort {
 public:
  virtual ~PrintServicePort() = default;
  virtual DestinationState destination_state() = 0;
  virtual ipp_status_t create_job() = 0;
  virtual ipp_status_t start_document() = 0;
  virtual ipp_status_t write(std::span<const std::uint8_t> bytes) = 0;
  virtual ipp_status_t finish() = 0;
  // Drops a job whose stream broke, so that it never prints half.
  virtual void cancel() = 0;
};

enum class DestinationKind { Default, Named };

// The printer device over any port: checks the destination now and before every block.
std::unique_ptr<Device> open_printer_device(std::unique_ptr<PrintServicePort> port,
                                            DestinationKind kind);

}  // namespace console::printer
