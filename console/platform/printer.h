// The system's printer behind "LPT1": a Device that streams a file channel's blocks to a
// destination of the print service (CUPS) as one plain-text job.
// Invariants: faults are found before a block is handed over, so a block is either taken
// whole or not at all; one job per device, created with the first block (a device closed
// unwritten leaves no job) and finished by close(); nothing waits for the paper.
#pragma once

#include <memory>
#include <string_view>

#include "console/platform.h"

namespace console {

// Opens the named destination, or the default one for an empty name, and checks that it
// is ready; throws DeviceError with the number of the fault (see printer_faults.h).
std::unique_ptr<Device> open_printer(std::string_view destination_name = {});

// "LPT1", "LPT2" or "LPT3", in either case: the file names that mean the printer.
bool is_printer_name(std::string_view name);

}  // namespace console
