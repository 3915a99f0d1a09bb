// SPDX-License-Identifier: GPL-2.0-or-later
// Any typed entry and any date text are safe to read: both serial days are valid or 0, the
// second never equals a valid birthday, each valid serial day reads back to its own date,
// and a first month, when there is one, has a name and starts on its own first day.
// The input is "date text\nentry"; without a line break it is an entry on 15 March 1988.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "morav/dates.h"
#include "morav/days.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

void check_serial(morav::Serial serial) {
  require(serial >= 0 && serial <= morav::kLastSerial);
  if (serial == 0) return;
  const morav::MonthDate date = morav::serial_to_date(serial);
  require(date.month >= 1 && date.month <= 12 && date.year >= 1 && date.year <= 9999);
  require(date.day >= 1 && date.day <= morav::month_length(date.month, date.year));
  require(morav::serial_day(date.month, date.day, date.year) == serial);
}

void check_pair(morav::DatePair dates) {
  check_serial(dates.first);
  check_serial(dates.second);
  require(dates.second == 0 || dates.second != dates.first);
}

void check_view(const std::optional<morav::MonthView>& view, morav::DatePair dates) {
  if (!view) {
    require(dates.first == 0 && dates.second == 0);
    return;
  }
  require(view->birth_serial == dates.first);
  require(view->view_month >= 1 && view->view_month <= 12);
  require(!morav::month_name(view->view_month).empty());
  require(view->month_start == morav::serial_day(view->view_month, 1, view->view_year));
  require(view->month_start != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view date_text = "03-15-1988";
  std::string_view entry = input;
  if (const std::size_t line_break = input.find('\n'); line_break != std::string_view::npos) {
    date_text = input.substr(0, line_break);
    entry = input.substr(line_break + 1);
  }
  check_pair(morav::parse_dates(entry, date_text));
  const morav::DatePair dates = morav::parse_dates(morav::dated_entry(entry, date_text), date_text);
  check_pair(dates);
  check_view(morav::read_birthday(entry, date_text), dates);
  return 0;
}
