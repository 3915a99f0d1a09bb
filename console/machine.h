// SPDX-License-Identifier: GPL-2.0-or-later
// The machine the program runs on, apart from its screen and keys: the calendar date, the
// files of the current directory, and the devices that file channels open by name.
// Every call comes from the program's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"

namespace console {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

class Machine {
 public:
  virtual ~Machine() = default;

  // The local date; never waits.
  virtual CalendarDate today() = 0;
  // The first bytes of a file of the current directory, at most `most_bytes` of them; throws
  // DeviceError (53 when there is no such file, 75 for anything but a plain file). Blocks
  // only on reading the file: nothing that would wait for a writer is opened.
  virtual std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) = 0;
  // Where read_file looks, as a user would find it; empty where that cannot be told.
  virtual std::string current_folder() { return {}; }
  // Opens a file channel's device by name; throws DeviceError. May wait a few seconds for a
  // print service that does not answer, less once Ctrl+C has been typed.
  virtual std::unique_ptr<Device> open_device(std::string_view name) = 0;
};

}  // namespace console
