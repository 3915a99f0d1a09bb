// SPDX-License-Identifier: GPL-2.0-or-later
// The entry screens of an analysis: the chart's first day, the birth date with the number
// of chart days, and the cycle menu.
// Invariants: each answer is asked again until it lies in its range; on return the state
// holds accepted values only, with days_lived and birth_weekday computed from them.
#pragma once

#include "console/text_console.h"
#include "kavel/analysis.h"

namespace kavel {

void enter_chart_start(console::TextConsole& console, AnalysisState& state);
void enter_birth_and_days(console::TextConsole& console, AnalysisState& state);
void enter_cycle_choice(console::TextConsole& console, AnalysisState& state);

}  // namespace kavel
