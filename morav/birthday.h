// SPDX-License-Identifier: GPL-2.0-or-later
// The birthday dialogue on the text screen: one entry, read whole, choosing the birthday
// and the first month. An empty entry ends the month chart before it begins.
#pragma once

#include <optional>

#include "console/text_console.h"
#include "morav/month_view.h"

namespace morav {

inline constexpr std::string_view kBirthdayPrompt = "Birthday (M/D/Y) ";

// The first month to show, or empty for an empty entry. An entry that names no month at
// all (neither its birthday nor its second date is a date) is asked again on the next row.
std::optional<MonthView> ask_birthday(console::TextConsole& console);

}  // namespace morav
