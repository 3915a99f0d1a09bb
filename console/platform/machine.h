// What every presenter shares of the machine it runs on: the devices that file channels
// open by name ("LPTn" is the system's printer, any other name a plain file of the current
// directory), the first bytes of plain files of the current directory, and the local
// calendar date.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/platform/printer.h"
#include "console/platform_interface.h"

namespace console::machine {

// Throws DeviceError. `break_typed` tells the printer when the user has typed Ctrl+C.
std::unique_ptr<Device> open_device(std::string_view name, BreakProbe break_typed = {});

// The first bytes of a plain file, at most `most_bytes` of them. Nothing else is read, nor
// waited for: a FIFO, a device or a folder in the file's place is refused at once. Throws
// DeviceError: 53 when there is no such file, 75 for anything but a plain file or for one
// that may not be read, 64 for an empty name, else the number of the failure.
std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes);

CalendarDate today();

}  // namespace console::machine
