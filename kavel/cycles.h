// SPDX-License-Identifier: GPL-2.0-or-later
// The three biorhythm cycles and their chart columns.
// Invariants: cycles are always taken in the order Physical, Sensitivity, Intellectual
// (also their precedence on a chart line); a column is 26..62 for any day count and any
// period (a count or period with no place in a cycle, NaN or infinite, stands at 44), and
// kNoColumn (0) stands for a cycle that is not plotted.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace kavel {

enum class Cycle { Physical, Sensitivity, Intellectual };

struct CycleInfo {
  Cycle cycle;
  int period;
  std::string_view symbol;
  std::string_view legend;
};

inline constexpr std::array<CycleInfo, 3> kCycles = {{
    {Cycle::Physical, 23, "P", "P... Physical (23-Days)"},
    {Cycle::Sensitivity, 28, "S", "S... Sensitivity (28-Days)"},
    {Cycle::Intellectual, 33, "I", "I... Intellectual (33-Days)"},
}};

inline constexpr int kNoColumn = 0;

const CycleInfo& cycle_info(Cycle cycle);

// The cycles a menu letter plots, in chart order; empty for any other text.
std::vector<Cycle> selected_cycles(std::string_view cycle_choice);

int cycle_column(float day_count, int period);

// Columns of one chart line, indexed like kCycles; kNoColumn for unselected cycles.
using CycleColumns = std::array<int, 3>;
CycleColumns cycle_columns(float day_count, const std::vector<Cycle>& cycles);

}  // namespace kavel
