// SPDX-License-Identifier: GPL-2.0-or-later
// Moving between months. Month moves keep month_start by adding and subtracting month
// lengths, year moves compute it afresh; both agree inside years 1..9999. Outside them
// serial_day gives 0, so month_start restarts from 0 until a year move brings it back.
#pragma once

#include <optional>
#include <string_view>

#include "console/text_console.h"
#include "morav/month_view.h"

namespace morav {

// The view after a move key ("+", "-", PgUp, PgDn); empty for any other key, and for a move
// that would take view_year out of its 16 bits (the chart stays as it is).
std::optional<MonthView> moved_view(const MonthView& view, std::string_view key);

// Draws months until Escape, then dissolves the chart to black.
void run_month_chart(console::TextConsole& console, MonthView view);

}  // namespace morav
