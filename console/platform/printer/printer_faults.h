// SPDX-License-Identifier: GPL-2.0-or-later
// From what the print service reports to the console's error numbers: one table, read in
// order, the first matching row wins. Invariants: a ready destination maps to no error;
// every failure maps to a number (57 when nothing more particular fits).
#pragma once

#include <cups/ipp.h>

#include <string_view>

#include "console/platform/printer/printer_port.h"

namespace console::printer {

enum class Fact {
  Reason,          // a printer-state-reasons keyword, bare or with "-error"
  AnyErrorReason,  // any other keyword ending in "-error"
  Stopped,         // printer-state 5: paused, or stopped after a failure
  NotAccepting,    // printer-is-accepting-jobs false
  NoDefault,       // no default destination (not-found for the default)
  Status,          // an IPP status of a lookup, a job or a document
  WriteFailed,     // a block did not reach the service
  AnyStatus,       // any other failing status
};

struct FaultRow {
  Fact fact;
  ipp_status_t status = IPP_STATUS_OK;  // for Fact::Status
  std::string_view reason;              // for Fact::Reason
  int number = 0;
};

inline constexpr int kReady = 0;

// kReady when the destination can take a block now, else the error number.
int error_for_state(const DestinationState& state);
// The error number of a failing status (not IPP_STATUS_OK).
int error_for_status(ipp_status_t status, DestinationKind kind);
int error_for_failed_write();

// Not ready, a write fault, out of paper: what a person can mend at the printer, as opposed
// to what no retry mends (an unknown destination, a refusal).
bool is_printer_fault(int number);

}  // namespace console::printer
