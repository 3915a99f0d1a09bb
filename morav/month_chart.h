// SPDX-License-Identifier: GPL-2.0-or-later
// One calendar month on the graphics screen: labels, scale, day axis, legend, key help and
// the three cycle curves. Every call draws the whole chart afresh on a cleared page; only
// a key that cut a curve short is handed on. The geometry is fixed: day d of the month lies
// at x = 104 + 16 (d - 1), the Neutral level and the day axis at y 161.
#pragma once

#include <string>
#include <string_view>

#include "console/text_console.h"
#include "morav/month_view.h"

namespace morav {

inline constexpr int kChartLeft = 104;    // x of day 1 and of the vertical axis
inline constexpr int kChartRight = 584;   // x of day 31
inline constexpr int kMiddleLine = 161;   // y of Neutral and of the day axis
inline constexpr int kAmplitude = 114;    // from the middle line to a curve's top
inline constexpr int kDayWidth = 16;      // pixels from one day to the next
inline constexpr int kLevelSpacing = 11;  // between the small scale marks
inline constexpr int kGridColour = 7;

struct Cycle {
  int period = 0;
  int colour = 0;
};
inline constexpr Cycle kPhysical{23, 11};
inline constexpr Cycle kEmotions{28, 13};
inline constexpr Cycle kIntellect{33, 10};

enum class Drawing { Finished, CutShort };

struct DrawResult {
  Drawing drawing = Drawing::Finished;
  std::string key;  // the key that cut the drawing short, as poll_key gave it
};

// The chart's title, "Biorythm for May 1988", and the column it starts in: centred, with a
// half column going to the even neighbour.
std::string month_title(const MonthView& view);
int title_column(std::string_view title);

// The x of the month's last day: 584 for 31 days, 536 for 28.
int last_day_x(const MonthView& view);

// The curve of a cycle at pixel column x for an age in days on the first of the month.
float curve_y(int x, int period, float age);

// A cycle's level on a day of the month as a whole percent, -100..+100: the sine its curve
// draws at that day's tick, to the nearest, halves away from zero.
int level_percent(const MonthView& view, int day, int period);
// The month as a table, its caption the chart's title: a row for each day, its number and
// the three levels, "+37%", "0%", "-100%".
console::ScreenTable month_table(const MonthView& view);

// Hands the month's table on (TextConsole::describe) before it draws.
DrawResult draw_month(console::TextConsole& console, const MonthView& view);

}  // namespace morav
