// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/dates.h"

#include <array>
#include <cstdio>
#include <optional>

namespace quorvel {
namespace {

// Turns typed text into a month, day and year, counts the days between two dates, and places such
// a count within three repeating cycles. Text goes through read_chart_date and then
// check_chart_date, since a reading can succeed and still name no real day. The count from
// day_count goes to cycle_remainder, and the remainder selects a position from a table or a label.
// Nothing is kept between calls: the tables are constants and a DateReading lives for one text.
constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The index is the remainder, so each table must have as many entries as its cycle's length. With
// 23 entries no day falls on the middle zero: index 11 holds 2 and index 12 already -2.
constexpr std::array<int, 23> kPhysicalPositions = {0,  2,  5,  7,  8,  9,   10, 9,  8,  7,  5, 2,
                                                    -2, -5, -7, -8, -9, -10, -9, -8, -7, -5, -2};
constexpr std::array<int, 28> kEmotionalPositions = {0,  2,   4,  6,  7,  8,  9,  10, 9,  8,
                                                     7,  6,   4,  2,  0,  -2, -4, -6, -7, -8,
                                                     -9, -10, -9, -8, -7, -6, -4, -2};
constexpr std::array<int, 33> kIntellectualPositions = {
    0,  1,  3,  5,  6,  8,  9,  9,   10,  9,  9,  8,  6,  5,  3,  1, 0,
    -1, -3, -5, -6, -8, -9, -9, -10, -10, -9, -9, -8, -6, -5, -3, -1};

struct CycleFacts {
  int length;
  // Where the curve changes sign midway: emotional 14 and intellectual 16 hold 0, physical 11 is
  // the last positive entry.
  int critical_middle;
  // A remainder at the curve's lowest value: the tables hold -10 at 17, 21 and 25.
  int mini_critical;
  // Both names are padded to the width of kNoLabel, so a label always takes the same room.
  std::string_view capital_name;
  std::string_view lower_name;
};

constexpr CycleFacts kPhysical{23, 11, 17, "PHYSICAL     ", "physical     "};
constexpr CycleFacts kEmotional{28, 14, 21, "EMOTIONAL    ", "emotional    "};
constexpr CycleFacts kIntellectual{33, 16, 25, "INTELLECTUAL ", "intellectual "};
constexpr std::string_view kNoLabel = "             ";

const CycleFacts& facts(Cycle cycle) {
  switch (cycle) {
    case Cycle::Physical: return kPhysical;
    case Cycle::Emotional: return kEmotional;
    case Cycle::Intellectual: break;
  }
  return kIntellectual;
}

constexpr int kYearsBefore = 1900;
constexpr int kFirstFullYear = 1901;
constexpr int kLastFullYear = 1999;
constexpr std::size_t kFullYearDigits = 4;
constexpr ChartDate kUnreadable{0, 0, 0};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Control characters part nothing: the escape text of an arrow key is no separator.
bool is_separator(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and fail the comparison without
  // this cast.
  auto code = static_cast<unsigned char>(c);
  return code > ' ' && code != 0x7f && !is_digit(c);
}

struct Number {
  int value = 0;
  std::size_t digits = 0;
};

class DateReading {
 public:
  explicit DateReading(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (at_ < text_.size() && is_date_blank(text_[at_])) ++at_;
  }

  bool at_end() const { return at_ == text_.size(); }

  // Blanks, a separator, blanks; or blanks alone.
  bool part() {
    std::size_t start = at_;
    skip_blanks();
    if (at_ < text_.size() && is_separator(text_[at_])) {
      ++at_;
      skip_blanks();
    }
    // No movement means the numbers were not parted: in "5", escape, "[A" the escape is neither
    // blank nor separator, so the reading fails.
    return at_ > start;
  }

  std::optional<int> month_or_day() {
    Number number = next_number();
    if (number.digits < 1 || number.digits > 2) return std::nullopt;
    return number.value;
  }

  std::optional<int> year() {
    Number number = next_number();
    if (number.digits == 1 || number.digits == 2) return number.value;
    // Three digits, 1900 and 2001 all fail here, while 1950 becomes 50.
    bool full_year = number.digits == kFullYearDigits && number.value >= kFirstFullYear &&
                     number.value <= kLastFullYear;
    if (full_year) return number.value - kYearsBefore;
    return std::nullopt;
  }

 private:
  // A plus sign may stand before the digits; their value is kept up to a full year's.
  Number next_number() {
    std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    Number number;
    // Digits past the fourth are counted but not added, so a long run cannot overflow the value:
    // "19500" gives 1950 with 5 digits, and the callers refuse it by the count.
    for (; at_ < text_.size() && is_digit(text_[at_]); ++at_, ++number.digits)
      if (number.digits < kFullYearDigits) number.value = number.value * 10 + (text_[at_] - '0');
    if (number.digits == 0) at_ = start;
    return number;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Leap days up to `date` as the end of a span: its own year's 29 February counts from that
// day on.
DayCount leap_days_before_end(ChartDate date) {
  // Whole leap years before this one: year 5 gives 1, for year 4; year 4 itself gives 0 and is
  // judged by its month and day below.
  DayCount years_before = date.year > 0 ? (date.year - 1) / 4 : 0;
  bool before_leap_day = date.month < 2 || (date.month == 2 && date.day < 29);
  return years_before + (is_leap_year(date.year) && !before_leap_day ? 1 : 0);
}

// Leap days up to `date` as the start of a span: its own year's 29 February counts only
// once the month is past February.
DayCount leap_days_before_start(ChartDate date) {
  DayCount years_before = date.year > 0 ? (date.year - 1) / 4 : 0;
  return years_before + (is_leap_year(date.year) && date.month > 2 ? 1 : 0);
}

// The % operator keeps the sign of the value, so -1 % 23 is -1; adding the modulus gives 22, a
// valid table index.
int floor_mod(DayCount value, int modulus) {
  int remainder = static_cast<int>(value % modulus);
  return remainder < 0 ? remainder + modulus : remainder;
}

}  // namespace

bool is_date_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ChartDate read_chart_date(std::string_view text) {
  DateReading reading(text);
  reading.skip_blanks();
  std::optional<int> month = reading.month_or_day();
  if (!month || !reading.part()) return kUnreadable;
  std::optional<int> day = reading.month_or_day();
  if (!day || !reading.part()) return kUnreadable;
  std::optional<int> year = reading.year();
  reading.skip_blanks();
  if (!year || !reading.at_end()) return kUnreadable;
  return {*month, *day, *year};
}

std::string chart_date_text(ChartDate date) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year);
  return text;
}

DateCheck check_chart_date(ChartDate date) {
  if (date.month < 1 || date.month > 12) return DateCheck::Rejected;
  // The month table gives February 28 days, so the 29th needs this exception to be accepted.
  bool leap_day = date.month == 2 && date.day == 29 && is_leap_year(date.year);
  if (date.day < 1 || (date.day > days_in_month(date.month) && !leap_day))
    return DateCheck::Rejected;
  if (date.year < 1 || date.year > 99) return DateCheck::Rejected;
  return DateCheck::Accepted;
}

int days_in_month(int month) {
  // Also keeps month 0 from indexing before the table.
  if (month < 1 || month > 12) return 0;
  return kMonthLengths[static_cast<std::size_t>(month - 1)];
}

// No century exception is needed, because neither 1900 nor 2000 lies within years 1..99.
bool is_leap_year(int year) { return year % 4 == 0; }

// Equal to the count over the years from..to for dates in order; unlike that count it stays
// right when `from` lies after `to`.
DayCount leap_days(ChartDate from, ChartDate to) {
  return leap_days_before_end(to) - leap_days_before_start(from);
}

DayCount day_count(ChartDate from, ChartDate to) {
  // Adds the rest of the first year, the full years between and the start of the last year. Within
  // one year the middle part is -365 and cancels the surplus: 03/10/50 to 03/15/50 gives -365 + 59
  // + 275 + 31 - 10 + 15 = 5.
  DayCount total = leap_days(from, to) + 365 * (DayCount{to.year} - from.year - 1);
  for (int month = 1; month < to.month; ++month) total += days_in_month(month);
  for (int month = from.month + 1; month <= 12; ++month) total += days_in_month(month);
  return total + days_in_month(from.month) - from.day + to.day;
}

int cycle_length(Cycle cycle) { return facts(cycle).length; }

int cycle_remainder(Cycle cycle, DayCount day_index) {
  return floor_mod(day_index, cycle_length(cycle));
}

int cycle_position(Cycle cycle, int remainder) {
  auto index = static_cast<std::size_t>(floor_mod(remainder, cycle_length(cycle)));
  switch (cycle) {
    case Cycle::Physical: return kPhysicalPositions[index];
    case Cycle::Emotional: return kEmotionalPositions[index];
    case Cycle::Intellectual: break;
  }
  return kIntellectualPositions[index];
}

std::string_view cycle_label(Cycle cycle, int remainder) {
  const CycleFacts& cycle_facts = facts(cycle);
  // Reduced first, so physical -12 is labelled like 11.
  int r = floor_mod(remainder, cycle_facts.length);
  if (r == 0 || r == cycle_facts.critical_middle) return cycle_facts.capital_name;
  if (r == cycle_facts.mini_critical) return cycle_facts.lower_name;
  return kNoLabel;
}

}  // namespace quorvel
