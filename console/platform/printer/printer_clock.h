// SPDX-License-Identifier: GPL-2.0-or-later
// The steady clock the printer code paces itself by, as a function: the tests turn their own.
#pragma once

#include <chrono>
#include <functional>

namespace console::printer {

using Clock = std::function<std::chrono::milliseconds()>;
std::chrono::milliseconds steady_clock_now();

}  // namespace console::printer
