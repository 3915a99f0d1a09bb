// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/birth_facts.h"

#include <string>

#include "console/keys.h"
#include "kavel/box.h"
#include "kavel/calendar.h"
#include "kavel/colours.h"

namespace kavel {

namespace {

using console::Ending;
using console::Precision;

// The right edge falls at 26 + 28 + 1 = column 55. The menu lines start at columns 29 and 30, and
// the longest, 24 characters from column 29, ends at 52, inside the box.
constexpr BoxPlace kChoiceBox{12, 26, 28, 20};
constexpr BoxPlace kPrinterReadyBox{14, 22, 35, 18};
constexpr std::string_view kPrintingNotice = " Printing. Please Wait ";

// Only the year takes the caller's ending, so the month name, day and year stay together on one
// line and the caller decides whether more text follows.
void print_date(console::TextConsole& console, float month, float day, float year, Ending ending) {
  console.print_text(month_name(month));
  console.print_number(day);
  console.print_number(year, Precision::Single, ending);
}

void show_birthday(console::TextConsole& console, const AnalysisState& state) {
  console.move_cursor(2, 24);
  console.print_text("Your Birthday is ");
  print_date(console, state.birth_month, state.birth_day, state.birth_year, Ending::NewLine);
}

void show_days_lived(console::TextConsole& console, const AnalysisState& state) {
  console.move_cursor(4, 12);
  console.print_text("You were born on a ");
  // birth_weekday counts from 0 for Wednesday, but weekday_name matches 1 to 7. Without the + 1, a
  // Wednesday would match no entry and come out as the last name, Tuesday.
  console.print_text(weekday_name(state.birth_weekday + 1));
  console.print_text(",");
  console.print_number(state.days_lived);
  console.print_text("days (");
  // Rounded down to hundredths of a 365-day year: 10000 days give 27.39.
  console.print_number(years_lived(state.days_lived));
  console.print_text("years) ago.", Ending::NewLine);
  console.print_text("", Ending::NewLine);
}

void show_chart_range(console::TextConsole& console, const AnalysisState& state) {
  console.move_cursor(7, 27);
  console.print_text("Your Biorhythm Cycles from:", Ending::NewLine);
  console.move_cursor(9, 23);
  print_date(console, state.chart_month, state.chart_day, state.chart_year, Ending::Stay);
  console.print_text("TO ");
  // The first day counts as day one: 30 days from 15 March give 30 - 1 + 15 = 44, less March's 31,
  // so 13 April. This reads the chart date before chart_walk moves it.
  const CalendarDate end =
      chart_end_date(state.chart_month, state.chart_day, state.chart_year, state.days_to_show);
  print_date(console, end.month, end.day, end.year, Ending::NewLine);
}

void show_choice_box(console::TextConsole& console) {
  console.set_color(kYellow, kBlack);
  draw_box(console, kChoiceBox);
  console.move_cursor(15, 29);
  console.print_text("1- Send chart to Screen", Ending::NewLine);
  console.move_cursor(16, 29);
  console.print_text("2- Send chart to Printer", Ending::NewLine);
  console.move_cursor(18, 30);
  console.print_text("Enter Selection Number: ", Ending::NewLine);
}

// Whatever is not "1" becomes Printer, so a key added to the list needs its own case here.
OutputTarget wait_for_choice_key(console::TextConsole& console) {
  return console.wait_key({"1", "2"}) == "1" ? OutputTarget::Screen : OutputTarget::Printer;
}

void open_screen_channel(console::TextConsole& console) {
  console.open_channel("SCRN:", kChartChannelNumber);
  console.set_color(kYellow, kBlack, kBlack);
}

// The port is opened only after ENTER, when the user has had time to switch the printer on. The
// notice is drawn after the clear, which would otherwise wipe it.
void open_printer_channel(console::TextConsole& console) {
  console.set_color(kYellow, kBlack);
  draw_box(console, kPrinterReadyBox);
  console.move_cursor(16, 25);
  console.print_text("Turn on printer and press ENTER", Ending::NewLine);
  console.wait_key({console::keys::kEnter});
  console.open_channel("LPT1", kChartChannelNumber);
  console.clear_screen();
  console.set_color(kYellow, kRed);
  draw_framed_box(console, 11, 28, kPrintingNotice);
}

}  // namespace

void show_birth_facts(console::TextConsole& console, const AnalysisState& state) {
  console.set_color(kYellow, kRed);
  console.clear_screen();
  show_birthday(console, state);
  show_days_lived(console, state);
  show_chart_range(console, state);
}

// The stored target and the opened device must match: chart_walk reads output_target again to
// choose paging, prompts and the way the channel is closed.
void choose_output(console::TextConsole& console, AnalysisState& state) {
  show_choice_box(console);
  state.output_target = wait_for_choice_key(console);
  if (state.output_target == OutputTarget::Screen) {
    open_screen_channel(console);
  } else {
    open_printer_channel(console);
  }
}

}  // namespace kavel
