// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/chart_file.h"

#include <cstring>

namespace quorvel {
namespace {

// Builds the whole chart in memory as text of fixed columns and hands it to replace_file in one
// piece. chart_text writes the title block, then walks day by day, keeping the date and the three
// cycle remainders in step, while append_row fills a copy of a blank row for each day. The column
// constants, the blank row and the column head describe the same layout and have to change
// together.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHead =
    "\r\n\r\n  _____________CRITICAL DAYS_____________  ----------0++++++++++   MM/DD/YY\r\n";
constexpr std::string_view kExplanation =
    "  On critical days, the cycle which is of special concern is indicated in\r\n"
    "  capital letters.  The mini-critical days are indicated by the cycle name\r\n"
    "  appearing in lower-case letters.  In the graph, an E is used to represent\r\n"
    "  the emotional cycle which is 28 days long, a P is used to represent the\r\n"
    "  physical cycle which is 23 days long, and an I is used to represent the\r\n"
    "  intellectual cycle which is 33 days long.  At a point where any of the\r\n"
    "  cycles intersect, or where the cycles cross the center line, an * is placed.\r\n";
// 75 characters and the CR LF.
constexpr std::size_t kRowBytes = 77;
constexpr std::size_t kGraphCentre = 10;

// "%02d": at least two digits, a sign before them, more digits when needed.
void append_two_digits(std::string& out, int value) {
  // The sign takes the place of the leading zero: 5 gives "05", -5 gives "-5" and -12 gives "-12".
  if (value < 0) {
    out += '-';
    value = -value;
    if (value < 10) {
      out += static_cast<char>('0' + value);
      return;
    }
  }
  // The hundreds go out first and the lower pair keeps its zero: 105 gives "1" and then "05".
  if (value >= 100) out += std::to_string(value / 100);
  value %= 100;
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

// "anna" at 9:05:07 gives "A090507.BIO"; an empty name starts with "_".
std::string default_chart_file_name(std::string_view name_text, TimeOfDay time) {
  char first = name_text.empty() ? '_' : name_text.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  // Anything else could make a path elsewhere ("/"), a hidden file ("."), an option ("-"),
  // a name that starts with a space or half a UTF-8 character.
  bool letter_or_digit = (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9');
  if (!letter_or_digit) first = '_';
  std::string name(1, first);
  append_two_digits(name, time.hour);
  append_two_digits(name, time.minute);
  append_two_digits(name, time.second);
  return name + ".BIO";
}

ChartDate next_chart_day(ChartDate date) {
  ++date.day;
  // days_in_month is not told the year, so 29 February needs this exception. The day after it is
  // 30, which fails the test and rolls over to 1 March.
  bool leap_day = date.month == 2 && date.day == 29 && is_leap_year(date.year);
  if (date.day > days_in_month(date.month) && !leap_day) {
    date.day = 1;
    ++date.month;
    if (date.month == 13) {
      date.month = 1;
      // The year is not wrapped: 99 is followed by 100, which append_row writes in its longer
      // form.
      ++date.year;
    }
  }
  return date;
}

namespace {

// The day's remainders in the three cycles, stepped along with the day index.
struct Remainders {
  int physical;
  int emotional;
  int intellectual;
};

Remainders remainders_of(DayCount day_index) {
  return {cycle_remainder(Cycle::Physical, day_index), cycle_remainder(Cycle::Emotional, day_index),
          cycle_remainder(Cycle::Intellectual, day_index)};
}

// Same result as adding one to the day index, without a division. The test is for equality, so
// each remainder has to start below its cycle's length: physical 22 becomes 23 and wraps to 0.
void step(Remainders& r) {
  if (++r.physical == cycle_length(Cycle::Physical)) r.physical = 0;
  if (++r.emotional == cycle_length(Cycle::Emotional)) r.emotional = 0;
  if (++r.intellectual == cycle_length(Cycle::Intellectual)) r.intellectual = 0;
}

// Offsets into kBlankRow. The labels start at 2, 15 and 28, which leaves 13 characters for each
// before the next label or the bar at 41.
constexpr std::size_t kLabelsAt = 2;
constexpr std::size_t kGraphAt = 43;
constexpr std::size_t kDateAt = 67;
constexpr std::string_view kBlankRow =
    "                                         |                       | MM/DD/YY\r\n";
static_assert(kBlankRow.size() == kRowBytes);

// Copies without a terminator or a length check; the text has to fit its column.
void put(char* at, std::string_view text) { std::memcpy(at, text.data(), text.size()); }

void append_row(std::string& out, Remainders r, ChartDate date) {
  std::size_t at = out.size();
  out += kBlankRow;
  // Taken only after the append, which may move the string's storage.
  char* row = out.data() + at;
  put(row + kLabelsAt, cycle_label(Cycle::Physical, r.physical));
  put(row + kLabelsAt + 13, cycle_label(Cycle::Intellectual, r.intellectual));
  put(row + kLabelsAt + 26, cycle_label(Cycle::Emotional, r.emotional));

  char* graph = row + kGraphAt;
  graph[kGraphCentre] = '+';
  // Adding 10 turns a position of -10 to 10 into an index of 0 to 20: -3 lands on index 7, column
  // 50 of the row.
  auto e_index = static_cast<std::size_t>(cycle_position(Cycle::Emotional, r.emotional) + 10);
  auto p_index = static_cast<std::size_t>(cycle_position(Cycle::Physical, r.physical) + 10);
  auto i_index = static_cast<std::size_t>(cycle_position(Cycle::Intellectual, r.intellectual) + 10);
  graph[e_index] = 'E';
  graph[p_index] = p_index == e_index ? '*' : 'P';
  graph[i_index] = i_index == e_index ? '*' : 'I';
  if (p_index == i_index) graph[i_index] = '*';
  // Still "+" only if no cycle landed on the centre; a single one there also counts as a crossing.
  if (graph[kGraphCentre] != '+') graph[kGraphCentre] = '*';

  bool plain_date = date.month >= 0 && date.month < 100 && date.day >= 0 && date.day < 100 &&
                    date.year >= 0 && date.year < 100;
  if (plain_date) {
    // Only the digits are replaced; the slashes at 2 and 5 come from the blank row.
    char* digits = row + kDateAt;
    digits[0] = static_cast<char>('0' + date.month / 10);
    digits[1] = static_cast<char>('0' + date.month % 10);
    digits[3] = static_cast<char>('0' + date.day / 10);
    digits[4] = static_cast<char>('0' + date.day % 10);
    digits[6] = static_cast<char>('0' + date.year / 10);
    digits[7] = static_cast<char>('0' + date.year % 10);
    return;
  }
  // Years past 99 make the row longer than its columns.
  out.resize(at + kDateAt);
  // The resize cut off the line end along with the date, so both are written anew: year 100 gives
  // "01/01/100".
  append_two_digits(out, date.month);
  out += '/';
  append_two_digits(out, date.day);
  out += '/';
  append_two_digits(out, date.year);
  out += kLineEnd;
}

}  // namespace

// For a single day: the remainders are worked out from the index, where chart_text steps them from
// row to row.
void append_chart_row(std::string& out, DayCount day_index, ChartDate date) {
  append_row(out, remainders_of(day_index), date);
}

std::string chart_text(const ChartRequest& request) {
  std::string out;
  DayCount rows = request.day_total > 0 ? request.day_total : 0;
  // Only an estimate to avoid regrowing; a longer title block still fits, as the string grows.
  out.reserve(1024 + static_cast<std::size_t>(rows) * kRowBytes +
              static_cast<std::size_t>(rows / kLaterPageRows + 1) * (kColumnHead.size() + 4));
  out += "\r\n\r\n  Biorhythm Chart for ";
  out += request.name_text;
  out += "\r\n\r\n  Born: ";
  out += request.birth_text;
  out += "\r\n  Chart from ";
  out += request.first_text;
  out += " to ";
  out += request.last_text;
  out += "\r\n\r\n";
  out += kExplanation;
  out += kColumnHead;

  ChartDate date = request.first_day;
  // first_index and first_day have to mean the same day, since each is advanced on its own from
  // here.
  Remainders remainders = remainders_of(request.first_index);
  int rows_left = kFirstPageRows;
  for (DayCount row = 0; row < rows; ++row) {
    append_row(out, remainders, date);
    date = next_chart_day(date);
    step(remainders);
    // Of 110 rows, a new head follows row 45 and row 106 (45 + 61).
    if (--rows_left == 0) {
      out += "\r\n\r\n";
      out += kColumnHead;
      rows_left = kLaterPageRows;
    }
  }
  return out;
}

WriteResult write_chart_file(const std::string& path, const ChartRequest& request) {
  return replace_file(path, chart_text(request));
}

}  // namespace quorvel
