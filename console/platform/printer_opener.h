// SPDX-License-Identifier: GPL-2.0-or-later
// How a wiring is handed a program's printer: an opener that the program chooses (the
// print service natively, the page's print view in a browser), called when "LPTn" opens.
// Invariant: nothing here names a player, so the machine and the wirings link no printer.
#pragma once

#include <functional>
#include <memory>

#include "console/device.h"

namespace console {

// True once the user has typed Ctrl+C (waiting to be read, or read already): from then on
// a print service that does not answer is waited for only a moment.
using BreakProbe = std::function<bool()>;

// Opens the program's printer; throws DeviceError when it cannot be had.
using PrinterOpener = std::function<std::unique_ptr<Device>(BreakProbe break_typed)>;

}  // namespace console
