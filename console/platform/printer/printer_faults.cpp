// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/printer/printer_faults.h"

#include <array>
#include <string>

#include "console/errors.h"

namespace console::printer {
namespace {

using error::kDeviceFault;
using error::kDeviceIoError;
using error::kDeviceTimeout;
using error::kDeviceUnavailable;
using error::kOutOfPaper;
using error::kPermissionDenied;

// Reasons come first: a queue stopped because the paper ran out is out of paper, not
// merely paused. 24 is what the user can fix and retry: the service or the queue is not
// ready; 25 is the printer's own trouble.
constexpr std::array kFaultTable{
    FaultRow{Fact::Reason, {}, "media-empty", kOutOfPaper},
    FaultRow{Fact::Reason, {}, "media-needed", kOutOfPaper},
    FaultRow{Fact::Reason, {}, "media-jam", kDeviceFault},
    FaultRow{Fact::Reason, {}, "door-open", kDeviceFault},
    FaultRow{Fact::Reason, {}, "cover-open", kDeviceFault},
    FaultRow{Fact::Reason, {}, "interlock-open", kDeviceFault},
    FaultRow{Fact::AnyErrorReason, {}, {}, kDeviceFault},
    FaultRow{Fact::Stopped, {}, {}, kDeviceTimeout},
    FaultRow{Fact::NotAccepting, {}, {}, kDeviceTimeout},
    FaultRow{Fact::NoDefault, {}, {}, kDeviceTimeout},
    // libcups reports a service it cannot reach as service-unavailable.
    FaultRow{Fact::Status, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_BUSY, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_TEMPORARY, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_TIMEOUT, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, {}, kDeviceTimeout},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_DEVICE, {}, kDeviceFault},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_JOB_CANCELED, {}, kDeviceFault},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_INTERNAL, {}, kDeviceFault},
    FaultRow{Fact::WriteFailed, {}, {}, kDeviceFault},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_FORBIDDEN, {}, kPermissionDenied},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_NOT_AUTHENTICATED, {}, kPermissionDenied},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_NOT_AUTHORIZED, {}, kPermissionDenied},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, {}, kPermissionDenied},
    FaultRow{Fact::Status, IPP_STATUS_ERROR_NOT_FOUND, {}, kDeviceUnavailable},
    FaultRow{Fact::AnyStatus, {}, {}, kDeviceIoError},
};

constexpr std::string_view kErrorSuffix = "-error";

// The size test comes first because the sizes are unsigned: with a text shorter than the tail the
// subtraction would wrap, and substr would throw for a start past the end.
bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "media-empty" and "media-empty-error" are the same fault; "-warning" and "-report" are not
// faults at all.
bool names_reason(std::string_view reported, std::string_view keyword) {
  if (reported == keyword) return true;
  // The length must add up exactly, so nothing can stand between keyword and suffix: "media-empty"
  // (11) plus "-error" (6) accepts the 17 characters of "media-empty-error", while
  // "media-empty-warning" has 19 and fails.
  return reported.size() == keyword.size() + kErrorSuffix.size() &&
         reported.substr(0, keyword.size()) == keyword && ends_with(reported, kErrorSuffix);
}

// Scans the whole list for one table row, so the order of the table decides and not the order in
// which the service lists its reasons. With "door-open" reported before "media-empty", the answer
// is still kOutOfPaper. An empty list matches nothing.
bool any_reason(const DestinationState& state, auto&& matches) {
  for (const std::string& reason : state.reasons) {
    if (matches(std::string_view(reason))) return true;
  }
  return false;
}

// Handles the facts that a destination's state can show. Rows about a status or a failed write
// fall to the default and are passed over, so both kinds can share one table.
bool state_matches(const FaultRow& row, const DestinationState& state) {
  switch (row.fact) {
    case Fact::Reason:
      return any_reason(state, [&](std::string_view r) { return names_reason(r, row.reason); });
    case Fact::AnyErrorReason:
      // The rows with a keyword stand earlier in the table, so "media-empty-error" has already
      // been taken as out of paper. An unlisted keyword without the suffix is no fault here.
      return any_reason(state, [](std::string_view r) { return ends_with(r, kErrorSuffix); });
    case Fact::Stopped: return state.state == IPP_PSTATE_STOPPED;
    case Fact::NotAccepting: return !state.accepting;
    default: return false;
  }
}

bool status_matches(const FaultRow& row, ipp_status_t status, DestinationKind kind) {
  switch (row.fact) {
    case Fact::NoDefault:
      // This row stands before the plain not-found row, so the kind matters: not-found gives
      // kDeviceTimeout for the default destination and kDeviceUnavailable for a named one.
      return kind == DestinationKind::Default && status == IPP_STATUS_ERROR_NOT_FOUND;
    case Fact::Status: return row.status == status;
    // Matches even IPP_STATUS_OK, so callers must test for success first, and the row must stay
    // last or it would hide those after it.
    case Fact::AnyStatus: return true;
    default: return false;
  }
}

}  // namespace

int error_for_status(ipp_status_t status, DestinationKind kind) {
  for (const FaultRow& row : kFaultTable) {
    if (status_matches(row, status, kind)) return row.number;
  }
  return kDeviceIoError;
}

int error_for_state(const DestinationState& state) {
  // After a failed lookup the other fields say nothing about the printer, so the status alone
  // decides.
  if (state.lookup != IPP_STATUS_OK) return error_for_status(state.lookup, state.kind);
  for (const FaultRow& row : kFaultTable) {
    if (state_matches(row, state)) return row.number;
  }
  // No row matched: for instance an idle, accepting destination whose only reason ends in
  // "-warning".
  return kReady;
}

// Takes its number from the table like the other two lookups, so changing the WriteFailed row is
// enough; the last return serves only a table without that row.
int error_for_failed_write() {
  for (const FaultRow& row : kFaultTable) {
    if (row.fact == Fact::WriteFailed) return row.number;
  }
  return kDeviceFault;
}

// PrinterDevice::look_up lets these numbers pass at opening and throws on the others, so adding
// one here moves its report from the opening to a later readiness check.
bool is_printer_fault(int number) {
  return number == kDeviceTimeout || number == kDeviceFault || number == kOutOfPaper;
}

}  // namespace console::printer
