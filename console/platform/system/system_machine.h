// SPDX-License-Identifier: GPL-2.0-or-later
// The machine every presenter runs on: the devices that file channels open by name ("LPTn"
// is the system's printer, any other name a plain file of the current directory), the
// first bytes of plain files of the current directory, and the local calendar date.
// The printer is not part of it: a program that prints hands its opener in (open_printer
// of printer.h), so that only such programs link the print service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/machine.h"
#include "console/platform/printer_opener.h"

namespace console {

class SystemMachine final : public Machine {
 public:
  // With no opener, "LPTn" is refused as device unavailable (68). `break_typed` comes from
  // the keyboard of the wiring and goes to each printer opened.
  explicit SystemMachine(PrinterOpener open_printer = {}, BreakProbe break_typed = {});

  CalendarDate today() override;
  std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) override;
  std::unique_ptr<Device> open_device(std::string_view name) override;
  std::string current_folder() override;

 private:
  PrinterOpener open_printer_;
  BreakProbe break_typed_;
};

// "LPT1", "LPT2" or "LPT3", in either case: the file names that mean the printer.
bool is_printer_name(std::string_view name);

namespace machine {

// The first bytes of a plain file, at most `most_bytes` of them. Nothing else is read, nor
// waited for: a FIFO, a device or a folder in the file's place is refused at once. Throws
// DeviceError: 53 when there is no such file, 75 for anything but a plain file or for one
// that may not be read, 64 for an empty name, else the number of the failure.
std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes);

CalendarDate today();

}  // namespace machine
}  // namespace console
