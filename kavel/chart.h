// SPDX-License-Identifier: GPL-2.0-or-later
// The day-by-day chart, written through the analysis's output channel.
// Invariants: the chart text is the same on the screen and on paper; every chart line is
// 65 characters; a screen page holds the legend and 10 day lines on the first page, 11 on
// later ones (birthday greetings not counted); the walk leaves the chart date at its last
// day. Only clear_screen and wait_for_enter work on the console directly.
#pragma once

#include "console/text_console.h"
#include "kavel/analysis.h"
#include "kavel/cycles.h"

namespace kavel {

struct ChartLine {
  float weekday = 0;  // 0 = Wednesday
  float month = 0;
  float day = 0;
  float year = 0;
  CycleColumns columns{kNoColumn, kNoColumn, kNoColumn};
};

void chart_legend(console::TextConsole& console, console::Channel channel);
void chart_line(console::TextConsole& console, console::Channel channel, const ChartLine& line);
void birthday_banner(console::TextConsole& console, console::Channel channel, float age);
void wait_for_enter(console::TextConsole& console);

// Writes the whole chart, then ends it on its target and closes the channel.
void chart_walk(console::TextConsole& console, AnalysisState& state);

}  // namespace kavel
