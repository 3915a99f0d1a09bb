// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/month_chart.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "morav/days.h"

namespace morav {
namespace {

using console::Ending;

// The chart's 2 pi, a little above the true one: the single-precision pattern 40C90FDC hex.
constexpr float kCircle = 6.283186F;

// Counted in steps of kLevelSpacing, not pixels: the outermost mark lies 10 x 11 = 110 pixels from
// the middle line, 4 short of a curve's top at 114.
constexpr int kTopLevelDistance = 10;
constexpr double kWholePercent = 100.0;  // scale marks 0..10 on each side of the middle line

struct LevelLabel {
  int row;
  int column;
  int colour;
  std::string_view text;
};
constexpr LevelLabel kLevelLabels[] = {{4, 4, 15, "Excellent"},
                                       {8, 9, 10, "Good"},
                                       {12, 6, 9, "Neutral"},
                                       {16, 10, 14, "Bad"},
                                       {20, 5, 12, "Critical"}};

// Set by hand to match kDayWidth: at 8 pixels a character, the 14 leading spaces put "02" at x
// 112..127, centred on day 2's tick at 120, and each further number is 4 characters, or two days,
// on.
constexpr std::string_view kDayNumbers =
    "              02  04  06  08  10  12  14  16  18  20  22  24  26  28  30  ";
// Exactly 80 characters, the full width of the row it is printed on from column 1; a longer text
// would not fit.
constexpr std::string_view kKeyHelp =
    "(+)Next Month   (-)Prev. Month   (PgUp)Next Year   (PgDn)Prev. Year    (Esc)Quit";

void draw_labels(console::TextConsole& console) {
  console.set_color(6);
  console.move_cursor(13, 1);
  console.print_text(kDayNumbers, Ending::NewLine);
  for (const LevelLabel& label : kLevelLabels) {
    console.move_cursor(label.row, label.column);
    console.set_color(label.colour);
    console.print_text(label.text, Ending::Stay);
  }
}

// The colours come from the same Cycle constants as the curves, so the two cannot drift apart. The
// texts follow one another on the row, with their trailing spaces as the gaps.
void draw_legend(console::TextConsole& console) {
  console.move_cursor(22, 25);
  console.set_color(kPhysical.colour);
  console.print_text("Physical    ", Ending::Stay);
  console.set_color(kEmotions.colour);
  console.print_text("Emotions     ", Ending::Stay);
  console.set_color(kIntellect.colour);
  console.print_text("Intellect   ", Ending::Stay);
}

void draw_title_and_help(console::TextConsole& console, const MonthView& view) {
  const std::string title = month_title(view);
  console.move_cursor(2, title_column(title));
  console.set_color(3);
  console.print_text(title, Ending::NewLine);
  console.move_cursor(24, 1);
  console.print_text(kKeyHelp, Ending::Stay);
}

void draw_axis_and_ticks(console::TextConsole& console) {
  // 47 and 275 are kMiddleLine - kAmplitude and kMiddleLine + kAmplitude written out, and have to
  // follow if either changes.
  console.draw_line(kChartLeft, 47, kChartLeft, 275, kGridColour);
  // All 31 ticks are drawn even for a shorter month; only the curves stop at its last day. Even
  // days, the ones with a number below, get the longer tick.
  for (int day = 1; day <= 31; ++day) {
    const int x = kChartLeft + (day - 1) * kDayWidth;
    const int half = day % 2 == 0 ? 5 : 2;
    console.draw_line(x, kMiddleLine - half, x, kMiddleLine + half, kGridColour);
  }
}

// The scale marks on one side of the middle line: direction -1 above it, +1 below.
void level_lines(console::TextConsole& console, int direction) {
  constexpr console::LineStyle kDotted = 0x9999;
  for (int step = 0; step <= kTopLevelDistance; ++step) {
    const int distance = kLevelSpacing * step;
    const int y = kMiddleLine + direction * distance;
    int length = 2;
    console::LineStyle style = console::kSolidLine;
    // The spacing is odd, so the distance is even on every second step: marks alternate between 2
    // and 5 pixels.
    if (distance % 2 == 0) length = 5;
    // Comes after the even test because it must win over it: of the steps 0..10, those at
    // distances 0, 55 and 110 become lines across the whole chart.
    if (distance % 5 == 0) {
      length = kChartRight - kChartLeft;
      style = kDotted;
    }
    // Distance 0 also passes the test for 5, so the day axis is put back to solid here. Both
    // directions draw it, on the same pixels.
    if (distance == 0) style = console::kSolidLine;
    console.draw_line(kChartLeft, y, kChartLeft + length, y, kGridColour, style);
  }
}

// One curve, a segment per pixel column, with a key poll after each: a key ends it at once.
DrawResult draw_curve(console::TextConsole& console, const MonthView& view, Cycle cycle) {
  // Negative when the birthday is after the first of the month. Serial days stay below 2^24, so
  // the float holds the difference exactly.
  const float age = static_cast<float>(view.month_start - view.birth_serial);
  // draw_line_to takes only an end point, so the curve's first point is set beforehand.
  console.set_pixel(kChartLeft, console::to_pixel(curve_y(kChartLeft, cycle.period, age)),
                    cycle.colour);
  const int last_x = last_day_x(view);
  for (int x = kChartLeft; x <= last_x; ++x) {
    console.draw_line_to(x, console::to_pixel(curve_y(x, cycle.period, age)), cycle.colour);
    // Polling takes the key, so it goes back in the result; run_month_chart then acts on it
    // instead of waiting for another.
    std::string key = console.poll_key();
    if (!key.empty()) return {Drawing::CutShort, std::move(key)};
  }
  return {};
}

// The sine a cycle's curve draws at pixel column x, -1..1, for an age in days on the first of
// the month.
double curve_sine(int x, int period, float age) {
  const double cycles = static_cast<double>(age) / period;
  // Only the fraction of the current cycle is kept, so the small excess in kCircle does not grow
  // with age. floor, unlike cutting off, also serves a negative age: -1 day of 23 gives 0.957, not
  // -0.043. The last term adds the days since the first, in cycles: 368 pixels make one 23-day
  // cycle.
  const double phase =
      cycles - std::floor(cycles) + static_cast<double>(x - kChartLeft) / (kDayWidth * period);
  return std::sin(static_cast<double>(kCircle) * phase);
}

}  // namespace

std::string month_title(const MonthView& view) {
  // No blank is added between month and year here; it comes with number_text's result.
  return "Biorythm for " + std::string(month_name(view.view_month)) +
         console::number_text(view.view_year, console::Precision::Single);
}

int title_column(std::string_view title) {
  // "Biorythm for May 1988" has 21 characters: 59 / 2 + 1 = 30.5, which goes to 30. With April it
  // is 29.5, which also goes to 30.
  const double column = (80.0 - static_cast<double>(title.size())) / 2.0 + 1.0;
  return static_cast<int>(std::nearbyint(column));  // the default rounding: halves to even
}

int last_day_x(const MonthView& view) {
  return kChartLeft + (month_length(view.view_month, view.view_year) - 1) * kDayWidth;
}

float curve_y(int x, int period, float age) {
  // Subtracted because y grows downwards: a sine of 1 lies at 47, -1 at 275.
  return static_cast<float>(kMiddleLine - kAmplitude * curve_sine(x, period, age));
}

int level_percent(const MonthView& view, int day, int period) {
  const float age = static_cast<float>(view.month_start - view.birth_serial);
  // Taken from the sine itself, not from the rounded pixel. For age 0 and period 23, day 1 gives
  // 0, day 7 gives 100 and day 13 gives -14.
  return static_cast<int>(
      std::lround(kWholePercent * curve_sine(kChartLeft + (day - 1) * kDayWidth, period, age)));
}

namespace {

// "+37%", "0%", "-100%": built in place, as a new month makes a hundred of them.
std::string signed_percent(int level) {
  std::array<char, 16> text{};
  char* end = text.data();
  // to_chars writes a minus sign itself but no plus, and 0 goes without either.
  if (level > 0) *end++ = '+';
  // The last byte is held back from to_chars so that the percent sign has room.
  end = std::to_chars(end, text.data() + text.size() - 1, level).ptr;
  *end++ = '%';
  return std::string(text.data(), end);
}

}  // namespace

console::ScreenTable month_table(const MonthView& view) {
  console::ScreenTable table{month_title(view), {"Day", "Physical", "Emotions", "Intellect"}, {}};
  const int days = month_length(view.view_month, view.view_year);
  for (int day = 1; day <= days; ++day) {
    std::vector<std::string> row;
    row.reserve(4);
    row.push_back(std::to_string(day));
    // The order has to match the column heads above.
    for (const Cycle cycle : {kPhysical, kEmotions, kIntellect}) {
      const int level = level_percent(view, day, cycle.period);
      row.push_back(signed_percent(level));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

DrawResult draw_month(console::TextConsole& console, const MonthView& view) {
  // Done before any drawing, so the table is whole even when a key cuts the curves short.
  console.describe(month_table(view));
  console.set_background(0);
  console.clear_screen();
  draw_labels(console);
  draw_legend(console);
  draw_title_and_help(console, view);
  draw_axis_and_ticks(console);
  level_lines(console, +1);
  level_lines(console, -1);
  // The curves come last, as only they poll for keys: labels, scale and help are complete by then.
  // A key during one curve also leaves out those after it.
  for (const Cycle cycle : {kPhysical, kEmotions, kIntellect}) {
    DrawResult result = draw_curve(console, view, cycle);
    if (result.drawing == Drawing::CutShort) return result;
  }
  return {};
}

}  // namespace morav
