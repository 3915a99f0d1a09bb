// The system's printer behind "LPT1": a Device that streams a file channel's blocks to a
// destination of the print service (CUPS) as one plain-text job.
// Invariants: faults are found before a block is handed over, so a block is either taken
// whole or not at all; one job per device, created with the first block (a device closed
// unwritten leaves no job), held by the service until close() has sent all of it, and
// cancelled if the program ends first, however it ends; nothing waits for the paper.
#pragma once

#include <memory>
#include <string_view>

#include "console/platform_interface.h"

namespace console {

// Opens the named destination, or the default one for an empty name (PRINTER, LPDEST and
// lpoptions choose it as for lp); throws DeviceError when the service does not know it or
// refuses us (see printer_faults.h). Whether the printer is ready is asked with the blocks.
std::unique_ptr<Device> open_printer(std::string_view destination_name = {});

// "LPT1", "LPT2" or "LPT3", in either case: the file names that mean the printer.
bool is_printer_name(std::string_view name);

}  // namespace console
