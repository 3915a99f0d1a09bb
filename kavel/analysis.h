// SPDX-License-Identifier: GPL-2.0-or-later
// The values of one analysis, carried from screen to screen.
// Invariants: every number is single precision and starts at 0, cycle_choice starts empty
// and output_target unset; a new analysis always starts from a fresh record.
#pragma once

#include <optional>
#include <string>

namespace kavel {

enum class OutputTarget { Screen, Printer };

struct AnalysisState {
  float chart_month = 0;  // the chart walk advances these three in place
  float chart_day = 0;
  float chart_year = 0;
  float birth_month = 0;
  float birth_day = 0;
  float birth_year = 0;
  float days_lived = 0;
  float birth_weekday = 0;  // 0 = Wednesday
  float days_to_show = 0;
  std::string cycle_choice;
  std::optional<OutputTarget> output_target;
};

}  // namespace kavel
