// SPDX-License-Identifier: GPL-2.0-or-later
// Recovery from a printer that is not ready, in force for the whole run.
// Invariants: only device timeout, device fault and out of paper are resolved (after the
// user confirms with Enter, so the console repeats the failed step); every other error is
// declined and ends the program.
#pragma once

#include <string_view>

#include "console/text_console.h"

namespace kavel {

inline constexpr std::string_view kDeviceNotReadyPrompt = "DEVICE NOT READY. FIX AND PRESS ENTER.";

console::Resolution device_error_recovery(console::TextConsole& console,
                                          const console::DeviceError& error);

}  // namespace kavel
