// SPDX-License-Identifier: GPL-2.0-or-later
// A file channel's device as a plain file in the current directory, created or emptied on
// open. Failures become the console's DeviceError numbers.
#pragma once

#include <memory>
#include <string_view>

#include "console/device.h"

namespace console::devices {

// Throws DeviceError: 64 for an empty name, else the number of the open's failure.
std::unique_ptr<Device> open_file_device(std::string_view name);

// The DeviceError number of an errno value.
int device_error_number(int error_code);

}  // namespace console::devices
