// SPDX-License-Identifier: GPL-2.0-or-later
// Reading morav's birthday entry. Any text is safe: fields are read only while their values
// fit 16 bits, and a serial day is either valid (1..kLastSerial) or 0. The system date comes
// in as the ten characters "MM-DD-YYYY" of the date text, so callers and tests choose it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "morav/days.h"
#include "morav/month_view.h"

namespace morav {

struct DatePair {
  Serial first = 0;   // the birthday
  Serial second = 0;  // the date choosing the month; 0 when absent, invalid or the birthday
  friend bool operator==(const DatePair&, const DatePair&) = default;
};

// Two dates "M/D/Y" joined by "-". A year 1..99 is taken in the century of date_text.
// A birthday written with dashes ("5-12-1960") or without a year ("5/12") reads too: after
// a day ended by "-", a number ended by "/" starts the next date and the birthday takes
// the year of date_text; any other number is the birthday's year, and the next date follows.
DatePair parse_dates(std::string_view text, std::string_view date_text);

// The text that parse_dates reads for a typed entry: the entry, "-", and the system date
// with "/" for "-", so that an entry of one date chooses the month of the system date.
std::string dated_entry(std::string_view entry, std::string_view date_text);

// The first month to show: that of the second date, or of the birthday when there is none.
// Empty when neither date is valid: there is no month to name or draw.
std::optional<MonthView> first_month_view(DatePair dates);

// dated_entry, parse_dates and first_month_view in turn, for one typed entry.
std::optional<MonthView> read_birthday(std::string_view entry, std::string_view date_text);

}  // namespace morav
