// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/birthday.h"

#include <string>

#include "console/line_entry.h"
#include "morav/dates.h"

namespace morav {

// Starts a new row, then asks until an entry is empty or yields a month, fetching the system date
// afresh for each entry.
std::optional<MonthView> ask_birthday(console::TextConsole& console) {
  console.print_text("", console::Ending::NewLine);
  console.move_cursor({}, {}, {}, 6, 7);  // a thin cursor
  for (;;) {
    const std::string entry =
        console::input_line(console, kBirthdayPrompt, console::LineEnd::NewLine);
    // Tested before reading, because dated_entry appends the system date and would hide that
    // nothing was typed.
    if (entry.empty()) return std::nullopt;
    if (std::optional<MonthView> view = read_birthday(entry, console.date_text())) return view;
  }
}

}  // namespace morav
