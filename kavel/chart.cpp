// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/keys.h"
#include "kavel/birth_facts.h"
#include "kavel/box.h"
#include "kavel/calendar.h"
#include "kavel/colours.h"

namespace kavel {

namespace {

using console::Channel;
using console::Ending;

constexpr int kFirstSymbolColumn = 19;
// Exclusive limit for symbols, which may stand in columns 19 to 65; chart_line makes its last tab
// to this column.
constexpr int kLineEndColumn = 66;
constexpr int kCentreLineColumn = 40;
// The line that brings the count to 11 opens a new page and resets the count to 0, so the first
// page holds 10 days and each later full page 11.
constexpr float kLinesPerPage = 11;
constexpr float kDaysPerWeek = 7;
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kEnterPrompt = " Press ENTER to continue ";

struct LegendLine {
  int indent;
  std::string_view text;
};

constexpr LegendLine kLegendTop[] = {
    {36, "SYMBOLS"},
    {36, "-------"},
    {28, "X... Center Line"},
};

void print_indented(console::TextConsole& console, Channel channel, int indent,
                    std::string_view text) {
  console.print_spaces(channel, indent);
  console.print_text(channel, text, Ending::NewLine);
}

// The widths are chosen to meet the chart below: 7 + 4 + 9 + 3 + 15 = 38 columns come before
// "(X)", which puts its X on column 40, the centre line.
void print_column_heads(console::TextConsole& console, Channel channel) {
  console.print_spaces(channel, 7);
  console.print_text(channel, "DATE");
  console.print_spaces(channel, 9);
  console.print_text(channel, "(-)");
  console.print_spaces(channel, 15);
  console.print_text(channel, "(X)");
  console.print_spaces(channel, 18);
  console.print_text(channel, "(+)", Ending::NewLine);
}

struct PlacedSymbol {
  int column = 0;
  std::string_view symbol;
};

// The symbols of a line from left to right; where several share a column only the first
// by precedence (P, S, I, then the centre line) shows.
struct PlacedSymbols {
  // Room for three cycles and the centre line. Nothing checks the bound when a symbol is added, so
  // another cycle needs a larger array.
  std::array<PlacedSymbol, 4> symbols;
  std::size_t count = 0;
  const PlacedSymbol* begin() const { return symbols.data(); }
  const PlacedSymbol* end() const { return symbols.data() + count; }
};

// Symbols are placed in order of precedence first and sorted afterwards, because sorting first
// would lose the order that decides who keeps a shared column.
PlacedSymbols symbols_in_column_order(const CycleColumns& columns) {
  PlacedSymbols placed;
  auto place = [&](int column, std::string_view symbol) {
    if (column < kFirstSymbolColumn || column >= kLineEndColumn) return;
    for (const PlacedSymbol& other : placed) {
      if (other.column == column) return;
    }
    placed.symbols[placed.count++] = {column, symbol};
  };
  for (const CycleInfo& info : kCycles)
    place(columns[static_cast<std::size_t>(info.cycle)], info.symbol);
  // Placed last, so a cycle that crosses column 40 replaces the X.
  place(kCentreLineColumn, "X");
  // At most four symbols: an insertion sort.
  for (std::size_t i = 1; i < placed.count; ++i) {
    // chart_line tabs from one column to the next and needs them rising. Columns 50, 22, 40 become
    // 22, 50, 40 and then 22, 40, 50.
    for (std::size_t j = i; j > 0 && placed.symbols[j - 1].column > placed.symbols[j].column; --j) {
      std::swap(placed.symbols[j - 1], placed.symbols[j]);
    }
  }
  return placed;
}

// What the walk keeps besides the chart date in the analysis.
struct Walk {
  float day_count = 0;
  float weekday = 0;
  // Set to 1 in a February of a leap year and kept until the month changes; it is the extra day
  // added to the table length.
  float leap_day = 0;
  float page_lines = 0;
};

float start_weekday(const AnalysisState& state) {
  const DayNumber start = day_number(state.chart_year, state.chart_month, state.chart_day);
  const DayNumber birth = day_number(state.birth_year, state.birth_month, state.birth_day);
  // Counting on from the birth weekday only holds for a chart after the birth date.
  if (start.day_number < birth.day_number) return start.weekday_index;
  // The remainder after whole weeks, 0 to 6 with 0 for Wednesday: 10000 days lived from birth
  // weekday 3 give 10003, exactly 1429 weeks, so 0.
  const double total = static_cast<double>(state.days_lived) + state.birth_weekday;
  return to_single(total - kDaysPerWeek * std::floor(total / kDaysPerWeek));
}

// The wait comes before the clear so that the full page can be read. The day that caused the break
// is written afterwards, below the new legend.
void start_new_page(console::TextConsole& console, Walk& walk) {
  wait_for_enter(console);
  console.clear_screen();
  chart_legend(console, kChartChannel);
  walk.page_lines = 0;
}

// Expects chart_day and weekday already raised by one, and carries any overflow into month, year
// and week. In 1988, 29 February stays because 29 is not above 28 + 1, and day 30 becomes 1 March.
// The leap test is the one month_days uses, so the end date on the facts screen follows the same
// February.
void advance_date(AnalysisState& state, Walk& walk) {
  if (state.chart_month == 2 && is_whole(state.chart_year / 4.0)) walk.leap_day = 1;
  if (state.chart_day > kMonthLengthTable[month_table_index(state.chart_month)] + walk.leap_day) {
    state.chart_month += 1;
    state.chart_day = 1;
    // Without this reset March would be given 32 days.
    walk.leap_day = 0;
  }
  if (walk.weekday >= kDaysPerWeek) walk.weekday = 0;
  // Must follow the month step above, which is what produces month 13.
  if (state.chart_month > kLastMonth) {
    state.chart_month = 1;
    state.chart_year += 1;
  }
}

void write_day(console::TextConsole& console, const AnalysisState& state, const Walk& walk,
               const std::vector<Cycle>& cycles) {
  // Needs the date after advance_date has settled it. A birthday on 29 February gets its banner
  // only in years divisible by 4. The banner's two lines are not counted in page_lines.
  if (state.chart_month == state.birth_month && state.chart_day == state.birth_day) {
    birthday_banner(console, kChartChannel, std::fabs(state.chart_year - state.birth_year));
  }
  const ChartLine line{walk.weekday, state.chart_month, state.chart_day, state.chart_year,
                       cycle_columns(walk.day_count, cycles)};
  chart_line(console, kChartChannel, line);
}

// The prompt is drawn on the console itself, not through the channel, so it can follow the close;
// it holds the last page until ENTER.
void end_screen_chart(console::TextConsole& console) {
  console.close_channel(kChartChannelNumber);
  wait_for_enter(console);
}

// The form feed travels through the channel and so must precede the close. The colour change ends
// the red left by the printing notice.
void end_printer_chart(console::TextConsole& console) {
  console.print_text(kChartChannel, kFormFeed, Ending::NewLine);
  console.close_channel(kChartChannelNumber);
  console.set_color(kYellow, kBlack);
}

}  // namespace

void chart_legend(console::TextConsole& console, Channel channel) {
  for (const LegendLine& line : kLegendTop)
    print_indented(console, channel, line.indent, line.text);
  // Lists every cycle, whatever the user selected.
  for (const CycleInfo& info : kCycles) print_indented(console, channel, 28, info.legend);
  console.print_text(channel, "", Ending::NewLine);
  print_column_heads(console, channel);
  console.print_text(channel, "", Ending::NewLine);
}

void chart_line(console::TextConsole& console, Channel channel, const ChartLine& line) {
  console.print_text(channel, weekday_abbrev(line.weekday + 1));
  console.print_text(channel, "  ");
  console.print_text(channel, month_abbrev(line.month));
  // Day and year go out as one item, so a repeated step writes both again.
  std::string date_item = console::number_item(line.day, console::Precision::Single);
  date_item += console::number_item(line.year, console::Precision::Single);
  console.print_text(channel, date_item);
  // A tab to each of the columns 19 to 66 in turn; once the first has been taken, the tabs
  // to columns where nothing is written change nothing, so only the others are made.
  console.tab_to(channel, kFirstSymbolColumn);
  for (const PlacedSymbol& placed : symbols_in_column_order(line.columns)) {
    console.tab_to(channel, placed.column);
    console.print_text(channel, placed.symbol);
  }
  console.tab_to(channel, kLineEndColumn);
  console.print_text(channel, "", Ending::NewLine);
}

void birthday_banner(console::TextConsole& console, Channel channel, float age) {
  console.print_spaces(channel, 28);
  console.print_text(channel, "--- HAPPY ");
  console.print_number(channel, age);
  console.print_text(channel, " BIRTHDAY ---", Ending::NewLine);
  console.print_text(channel, "", Ending::NewLine);
}

// Takes rows 21 to 23 and leaves the colours yellow on black, which start_new_page relies on for
// the page it draws next.
void wait_for_enter(console::TextConsole& console) {
  console.set_color(kYellow, kRed);
  draw_framed_box(console, 21, 28, kEnterPrompt);
  console.wait_key({console::keys::kEnter});
  console.set_color(kYellow, kBlack);
}

// Needs choose_output first, since all chart lines go to the channel it opens. The chart date in
// state is used up: afterwards it holds the last day charted.
void chart_walk(console::TextConsole& console, AnalysisState& state) {
  const bool on_screen = state.output_target == OutputTarget::Screen;
  if (on_screen) console.clear_screen();
  chart_legend(console, kChartChannel);

  Walk walk;
  // Weekday, day count and chart day all start one step back, because the loop raises them before
  // writing. A chart from the 15th starts at 14, and its first line shows 15.
  walk.weekday = start_weekday(state) - 1;
  walk.day_count = state.days_lived - 1;
  state.chart_day -= 1;
  const std::vector<Cycle> cycles = selected_cycles(state.cycle_choice);

  // A double counter still ends where a float one would stop counting.
  for (double line_number = 1; line_number <= state.days_to_show; ++line_number) {
    walk.day_count += 1;
    state.chart_day += 1;
    walk.weekday += 1;
    walk.page_lines += 1;
    // The page break comes before the day is written, so the legend stands above it. For the
    // printer the count just runs on.
    if (walk.page_lines == kLinesPerPage && on_screen) start_new_page(console, walk);
    advance_date(state, walk);
    write_day(console, state, walk, cycles);
  }

  if (on_screen) {
    end_screen_chart(console);
  } else {
    end_printer_chart(console);
  }
}

}  // namespace kavel
