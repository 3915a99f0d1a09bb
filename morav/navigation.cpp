// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/navigation.h"

#include <limits>
#include <string>

#include "console/keys.h"
#include "morav/days.h"
#include "morav/dissolve.h"
#include "morav/month_chart.h"

namespace morav {
namespace {

MonthView next_month(MonthView view) {
  const std::int16_t shown_length = month_length(view.view_month, view.view_year);
  view.view_month = static_cast<std::int16_t>(view.view_month + 1);
  if (view.view_month == 13) {
    view.view_month = 1;
    view.view_year = static_cast<std::int16_t>(view.view_year + 1);
  }
  view.month_start += shown_length;
  return view;
}

MonthView previous_month(MonthView view) {
  view.view_month = static_cast<std::int16_t>(view.view_month - 1);
  if (view.view_month == 0) {
    view.view_month = 12;
    view.view_year = static_cast<std::int16_t>(view.view_year - 1);
  }
  view.month_start -= month_length(view.view_month, view.view_year);
  return view;
}

MonthView year_moved(MonthView view, int years) {
  view.view_year = static_cast<std::int16_t>(view.view_year + years);
  view.month_start = serial_day(view.view_month, 1, view.view_year);
  return view;
}

// Waits for one of the five keys of the chart; any other is passed over.
std::string wait_chart_key(console::TextConsole& console) {
  return console.wait_key(
      {"+", "-", console::keys::kPageUp, console::keys::kPageDown, console::keys::kEscape});
}

// Whether a 16-bit view_year of `year` can move on by `by` years.
bool year_stays_in_range(std::int16_t year, int by) {
  const int moved = year + by;
  return moved >= std::numeric_limits<std::int16_t>::min() &&
         moved <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

std::optional<MonthView> moved_view(const MonthView& view, std::string_view key) {
  // A move past the last or the first year a view can hold would wrap round to the other
  // end: it does nothing instead.
  if (key == "+") {
    if (view.view_month == 12 && !year_stays_in_range(view.view_year, +1)) return std::nullopt;
    return next_month(view);
  }
  if (key == "-") {
    if (view.view_month == 1 && !year_stays_in_range(view.view_year, -1)) return std::nullopt;
    return previous_month(view);
  }
  if (key == console::keys::kPageUp) {
    if (!year_stays_in_range(view.view_year, +1)) return std::nullopt;
    return year_moved(view, +1);
  }
  if (key == console::keys::kPageDown) {
    if (!year_stays_in_range(view.view_year, -1)) return std::nullopt;
    return year_moved(view, -1);
  }
  return std::nullopt;
}

void run_month_chart(console::TextConsole& console, MonthView view) {
  DrawResult drawn = draw_month(console, view);
  for (;;) {
    const std::string key =
        drawn.drawing == Drawing::CutShort ? drawn.key : wait_chart_key(console);
    drawn = {};
    if (key == console::keys::kEscape) break;
    if (const std::optional<MonthView> moved = moved_view(view, key)) {
      view = *moved;
      drawn = draw_month(console, view);
    }
  }
  dissolve_away(console);
}

}  // namespace morav
