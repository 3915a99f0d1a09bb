// SPDX-License-Identifier: GPL-2.0-or-later
// The seam between the printer device and the print service: what the device asks of
// libcups, small enough that a test double can play every fault, and the clock the device
// paces its questions by.
// Invariants: every call answers at once or within the port's time limit, and sooner once
// the user has typed Ctrl+C; a port holds at most one open job, and a job it created is
// settled (finished or cancelled) or cancelled for it when the program ends, once the
// service answers; write() sends all the bytes or reports a failure.
#pragma once

#include <cups/ipp.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/platform/printer/printer_clock.h"

namespace console::printer {

// Who chose the destination: the service's own default, or a name (the program's, or the
// user's PRINTER, LPDEST or lpoptions). Not finding the service's default means there is
// none yet; not finding a name means the service does not know it.
enum class DestinationKind { Default, Named };

// What the print service says of the destination right now.
struct DestinationState {
  ipp_status_t lookup = IPP_STATUS_OK;  // not OK: the state could not be had
  DestinationKind kind = DestinationKind::Named;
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
  // A failure loses the job's stream: kNoAnswer when the service did not take the bytes
  // within the time limit (it is down or stuck), another status when the stream broke.
  virtual ipp_status_t write(std::span<const std::uint8_t> bytes) = 0;
  virtual ipp_status_t finish() = 0;
  // Drops the current job, if any, so that it never prints: its stream ends at once, and
  // the job is cancelled now or, if the service does not answer, once it does (by the
  // port, or by the job's watcher once the program is gone). Never waits past the limit.
  virtual void cancel() = 0;
};

// The write status of a service that did not answer in time: not ready, and no use
// trying again at once.
inline constexpr ipp_status_t kNoAnswer = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;

// How the device paces the service. The destination is asked while blocks flow no more
// often than state_interval: seldom enough to cost nothing next to the blocks, often enough
// that a person sees no delay. Blocks are handed over in runs of send_run bytes (and the
// rest at the close): a job is held until it is finished, so an early block gains nothing,
// and a few large writes cost far less than many small ones. A run is all the device keeps
// of a job in memory.
struct Pacing {
  std::chrono::milliseconds state_interval{100};
  std::size_t send_run = 32 * 1024;
};

// The printer device over any port. Opening looks the destination up and fails only on
// what no retry can mend (an unknown destination, a refusal, no room for the spool); the
// printer's own state is asked before the first block of a job, after any fault, at most
// every state_interval while blocks flow, and at the close, so that a fault surfaces during
// the chart. The job's bytes are spooled to an unnamed file in TMPDIR (else /var/tmp, else
// /tmp) until the job is finished, so that a job whose stream broke can be sent again
// whole; where that folder cannot hold an unnamed file, the spool is named after
// spool_prefix for the moment before it is unlinked.
std::unique_ptr<Device> open_printer_device(std::unique_ptr<PrintServicePort> port, Clock clock,
                                            Pacing pacing = {},
                                            std::string spool_prefix = "print-spool");

}  // namespace console::printer
