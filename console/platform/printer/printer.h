// SPDX-License-Identifier: GPL-2.0-or-later
// The system's printer behind "LPT1": a Device that streams a file channel's blocks to a
// destination of the print service (CUPS) as one plain-text job.
// Invariants: faults are found before a block is handed over, so a block is either taken
// whole or not at all; one job per device, created with the first block (a device closed
// unwritten leaves no job), held by the service until close() has sent all of it, or
// released after *Break*, and cancelled if the program ends any other way; nothing waits
// for the paper, and no question to the service waits longer than a few seconds.
#pragma once

#include <memory>
#include <string>

#include "console/device.h"
#include "console/platform/printer_opener.h"

namespace console {

// What the program that prints names its job's things by.
struct PrinterNames {
  // The spool file's name before its random part, where the file system has no unnamed
  // files (and the name shows for a moment in the temporary folder).
  std::string spool_prefix = "print-spool";
};

// Opens the default destination (PRINTER, LPDEST and lpoptions choose it as for lp);
// throws DeviceError when the service does not know it or refuses us (see
// printer_faults.h). Whether the printer is ready is asked with the blocks.
std::unique_ptr<Device> open_printer(const PrinterNames& names, BreakProbe break_typed = {});

}  // namespace console
