// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/date_entry.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "console/line_entry.h"
#include "kavel/box.h"
#include "kavel/calendar.h"
#include "kavel/colours.h"

namespace kavel {

namespace {

using console::Ending;
using console::FieldType;

// Collects the dates, the day count and the cycle letter of an analysis on three screens that fill
// one AnalysisState. Each question is a Prompt with a fixed place: ask prints it and reads one
// field, and the loops around it repeat the question, so only an accepted answer reaches the
// state. enter_chart_start has to run before enter_birth_and_days, which counts the days lived up
// to the chart date already held in the state.
constexpr float kLastDay = 31;

struct Prompt {
  int row;
  int column;
  std::string_view text;
};

// ClearScreen suits only the first question of a screen; on a later one it would wipe the answers
// above it.
enum class OnRejection { AskAgain, ClearScreen };

constexpr Prompt kChartMonth{10, 18, "Enter Starting Month of Chart [ 1 - 12 ]: "};
constexpr Prompt kChartDay{12, 18, "Enter Starting Day of Chart [ 1 - 31 ]: "};
constexpr Prompt kChartYear{14, 18, "Enter full Year for Chart [ Ex: 1990 ]: "};
constexpr Prompt kBirthMonth{10, 18, "Enter Your Month of Birth [ 1 - 12 ]: "};
constexpr Prompt kBirthDay{12, 18, "Enter your Day of Birth [ 1 - 31 ]: "};
constexpr Prompt kBirthYear{14, 18, "Enter your full Year of Birth [ Ex: 1990 ]: "};
constexpr Prompt kDaysToShow{19, 22, "How many days do you want displayed: "};
constexpr Prompt kSelection{18, 32, "Enter selection: "};

constexpr BoxPlace kMenuBox{9, 26, 28, 19};
// Labels only: they borrow Prompt for its place and text, and nothing is read at them.
constexpr Prompt kMenuLines[] = {
    {12, 30, "P... Plot Physical"},
    {13, 30, "I... Plot Intellectual"},
    {14, 30, "S... PLot Sensitivity"},
    {15, 30, "A... Plot all Cycles"},
};
// Must stay in step with selected_cycles: a letter accepted here but unknown there would plot no
// cycle.
constexpr std::array<std::string_view, 8> kAcceptedChoices = {"P", "p", "I", "i",
                                                              "S", "s", "A", "a"};

struct Range {
  float upper;  // accepted when 0 < value <= upper
};
constexpr Range kMonthRange{kLastMonth};
constexpr Range kDayRange{kLastDay};
// With infinity as the bound, only the test above zero is left; NaN still fails it.
constexpr Range kAnyPositive{std::numeric_limits<float>::infinity()};

template <typename Value>
Value ask(console::TextConsole& console, const Prompt& prompt, FieldType type) {
  console.move_cursor(prompt.row, prompt.column);
  const std::array<FieldType, 1> fields{type};
  const auto values = console::input_fields(console, prompt.text, console::QuestionMark::No,
                                            console::LineEnd::NewLine, fields);
  // Value must match the type asked for, float for Single and std::string for Text; another
  // pairing makes std::get throw.
  return std::get<Value>(values.at(0));
}

float ask_number(console::TextConsole& console, const Prompt& prompt, Range range,
                 OnRejection on_rejection) {
  for (;;) {
    const float value = ask<float>(console, prompt, FieldType::Single);
    // NaN fails both comparisons and is asked again. For a day, 31 passes while 0 and 32 do not.
    if (value > 0 && value <= range.upper) return value;
    if (on_rejection == OnRejection::ClearScreen) console.clear_screen();
  }
}

CalendarDate ask_date(console::TextConsole& console, const std::array<Prompt, 3>& prompts) {
  console.clear_screen();
  CalendarDate date;
  date.month = ask_number(console, prompts[0], kMonthRange, OnRejection::ClearScreen);
  date.day = ask_number(console, prompts[1], kDayRange, OnRejection::AskAgain);
  date.year = ask_number(console, prompts[2], kAnyPositive, OnRejection::AskAgain);
  return date;
}

bool is_accepted_choice(std::string_view answer) {
  for (const std::string_view choice : kAcceptedChoices) {
    if (answer == choice) return true;
  }
  return false;
}

void draw_menu(console::TextConsole& console) {
  // Cleared before the colour changes, so the red background covers only what is drawn afterwards.
  console.clear_screen();
  console.set_color(kYellow, kRed);
  draw_box(console, kMenuBox);
  for (const Prompt& line : kMenuLines) {
    console.move_cursor(line.row, line.column);
    console.print_text(line.text, Ending::NewLine);
  }
}

}  // namespace

void enter_chart_start(console::TextConsole& console, AnalysisState& state) {
  const CalendarDate start = ask_date(console, {kChartMonth, kChartDay, kChartYear});
  state.chart_month = start.month;
  state.chart_day = start.day;
  state.chart_year = start.year;
}

void enter_birth_and_days(console::TextConsole& console, AnalysisState& state) {
  const CalendarDate birth = ask_date(console, {kBirthMonth, kBirthDay, kBirthYear});
  state.birth_month = birth.month;
  state.birth_day = birth.day;
  state.birth_year = birth.year;
  const CalendarDate start{state.chart_month, state.chart_day, state.chart_year};
  state.days_lived = days_lived(birth, start);
  // day_number takes the year first, unlike CalendarDate, which starts with the month.
  state.birth_weekday = day_number(birth.year, birth.month, birth.day).weekday_index;
  state.days_to_show = ask_number(console, kDaysToShow, kAnyPositive, OnRejection::AskAgain);
}

void enter_cycle_choice(console::TextConsole& console, AnalysisState& state) {
  draw_menu(console);
  std::string answer;
  do {
    answer = ask<std::string>(console, kSelection, FieldType::Text);
  } while (!is_accepted_choice(answer));
  // Kept as typed, in either case; selected_cycles accepts both.
  state.cycle_choice = answer;
}

}  // namespace kavel
