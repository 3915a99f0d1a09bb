// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/kavel.h"

#include <string>

#include "kavel/analysis.h"
#include "kavel/birth_facts.h"
#include "kavel/box.h"
#include "kavel/chart.h"
#include "kavel/colours.h"
#include "kavel/date_entry.h"
#include "kavel/printer_recovery.h"
#include "kavel/title.h"

namespace kavel {

namespace {

// Runs the program as a title followed by a loop of analyses. Each analysis gathers its input,
// shows the birth facts, lets the user choose the output and draws the chart, passing one
// AnalysisState along; a single key then repeats the loop or ends it. run wraps all this in
// console::run_program and returns its result.
constexpr std::string_view kAnotherAnalysis = " Another Analysis Y/N: ";

enum class Next { AnotherAnalysis, Finish };

void run_analysis(console::TextConsole& console) {
  // Local to one analysis, so no answer or output choice carries over to the next.
  AnalysisState state;
  console.set_color(kYellow, kBlack, kRed);
  console.clear_screen();
  enter_chart_start(console, state);
  enter_birth_and_days(console, state);
  enter_cycle_choice(console, state);
  show_birth_facts(console, state);
  choose_output(console, state);
  chart_walk(console, state);
}

Next ask_for_another(console::TextConsole& console) {
  console.clear_screen();
  console.set_color(kYellow, kRed);
  draw_framed_box(console, 11, 28, kAnotherAnalysis);
  const std::string key = console.wait_key();
  // Any key but Y or y ends the program, not just N.
  return key == "Y" || key == "y" ? Next::AnotherAnalysis : Next::Finish;
}

void finish(console::TextConsole& console) {
  console.set_color(kBrightWhite, kBlack, kBlack);
  console.clear_screen();
}

void body(console::TextConsole& console) {
  console.set_error_handler(device_error_recovery);
  show_title(console);
  do {
    run_analysis(console);
  } while (ask_for_another(console) == Next::AnotherAnalysis);
  finish(console);
}

}  // namespace

int run(console::TextConsole& console) {
  return console::run_program(console, [&console] { body(console); });
}

}  // namespace kavel
