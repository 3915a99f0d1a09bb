// SPDX-License-Identifier: GPL-2.0-or-later
// The chart file: title block, explanation, column head, then one 75-character row per
// chart day; pages of 45 rows and then 61, each later page opened by four empty lines and
// the column head. Every line ends in CR LF; nothing follows the last row. The file replaces
// any earlier one of that name as one step (file_replacement.h).
#pragma once

#include <string>
#include <string_view>

#include "quorvel/dates.h"
#include "quorvel/file_replacement.h"

namespace quorvel {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct ChartRequest {
  std::string name_text;
  std::string birth_text;
  std::string first_text;
  std::string last_text;
  ChartDate first_day;
  DayCount day_total = 0;  // 0 or less gives no rows
  DayCount first_index = 0;
};

inline constexpr int kFirstPageRows = 45;
inline constexpr int kLaterPageRows = 61;

// The name's first character, a letter as a capital, then "HHMMSS.BIO"; a first character
// that is not an ASCII letter or digit becomes "_".
std::string default_chart_file_name(std::string_view name_text, TimeOfDay time);

// The whole file content, CR LF line ends included.
std::string chart_text(const ChartRequest& request);
void append_chart_row(std::string& out, DayCount day_index, ChartDate date);
ChartDate next_chart_day(ChartDate date);

WriteResult write_chart_file(const std::string& path, const ChartRequest& request);

}  // namespace quorvel
