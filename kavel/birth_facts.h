// SPDX-License-Identifier: GPL-2.0-or-later
// The birth facts screen with the chart's date range, the choice of screen or printer,
// and the opening of the analysis's output channel.
// Invariants: on return output_target is set and channel kChartChannel is open on the
// device of that target; for the printer the printing notice is on the screen and the
// cursor stands at the start of row 14 in yellow on red.
#pragma once

#include "console/text_console.h"
#include "kavel/analysis.h"

namespace kavel {

inline constexpr int kChartChannelNumber = 1;
inline constexpr console::Channel kChartChannel{kChartChannelNumber};

void show_birth_facts(console::TextConsole& console, const AnalysisState& state);
void choose_output(console::TextConsole& console, AnalysisState& state);

}  // namespace kavel
