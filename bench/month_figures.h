// SPDX-License-Identifier: GPL-2.0-or-later
// What morav's benchmarks share: the figure lines, each with its verdict, and the month
// they chart. Every figure line reads
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>) <verdict>
#pragma once

#include <cstdio>
#include <string>

#include "morav/days.h"
#include "morav/month_chart.h"

namespace bench {

// Whether every figure reported so far met its budget: the benchmark's exit status.
inline bool all_met = true;

inline void report(const std::string& figure, double value, const char* unit,
                   const std::string& budget, bool met, const std::string& what, double reference,
                   const char* reference_unit) {
  std::printf("%s: %.3f %s (budget %s; reference %s: %.3f %s) %s\n", figure.c_str(), value, unit,
              budget.c_str(), what.c_str(), reference, reference_unit, met ? "ok" : "FAIL");
  std::fflush(stdout);
  if (!met) all_met = false;
}

inline void note(const std::string& text) {
  std::printf("  %s\n", text.c_str());
  std::fflush(stdout);
}

// A month of 31 days, so every curve runs the full 481 pixel columns.
inline morav::MonthView may_1988() {
  morav::MonthView view;
  view.birth_serial = morav::serial_day(3, 14, 1950);
  view.month_start = morav::serial_day(5, 1, 1988);
  view.view_month = 5;
  view.view_year = 1988;
  return view;
}

}  // namespace bench
