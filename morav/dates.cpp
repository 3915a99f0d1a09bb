// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/dates.h"

#include <cmath>
#include <cstdint>

#include "console/number_reading.h"

namespace morav {
namespace {

// A number rounded half to even, when it fits a 16-bit field; otherwise reading stops.
std::optional<std::int16_t> field_value(double value) {
  // Both limits are open because halves go to the even neighbour: 32767.5 would become 32768, one
  // past the type. The check has to precede the cast, which is undefined for a value that does not
  // fit.
  if (!(value > -32768.5 && value < 32767.5)) return std::nullopt;  // NaN too
  return static_cast<std::int16_t>(std::nearbyint(value));
}

enum class Separator { Slash, Dash, End };

struct Field {
  std::int16_t value = 0;
  Separator ended_by = Separator::End;
};

// Walks the text number by number; each number runs up to the next "/" or "-".
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  // An empty result means a number that does not fit, not the end of the text: past the end, an
  // empty piece ended by End goes to parse_number.
  std::optional<Field> next() {
    const std::size_t stop = text_.find_first_of("/-", position_);
    const std::size_t end = stop == std::string_view::npos ? text_.size() : stop;
    const std::string_view number = text_.substr(position_, end - position_);
    Separator ended_by = Separator::End;
    if (end < text_.size()) ended_by = text_[end] == '/' ? Separator::Slash : Separator::Dash;
    // Steps over the separator but stays within the text's size, since substr throws for a start
    // beyond it.
    position_ = end < text_.size() ? end + 1 : end;
    const std::optional<std::int16_t> value = field_value(console::parse_number(number));
    if (!value) return std::nullopt;
    return Field{*value, ended_by};
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

struct Date {
  std::int16_t month = 0, day = 0, year = 0;
};

// The number in the given characters of the date text; 0 when they are missing or odd.
std::int16_t date_text_number(std::string_view date_text, std::size_t from, std::size_t count) {
  if (date_text.size() < from + count) return 0;
  return field_value(console::parse_number(date_text.substr(from, count))).value_or(0);
}

std::int16_t with_century(std::int16_t year, std::int16_t century) {
  // With century 19, 60 becomes 1960; 0, which also marks a year not read, and years from 100 up
  // stay as they are.
  if (year <= 0 || year >= 100) return year;
  const int full = year + 100 * century;
  return field_value(full).value_or(0);
}

// Fills the dates in reading order, leaving the rest at 0 where reading stops.
void read_fields(std::string_view text, std::string_view date_text, Date& one, Date& two) {
  FieldReader reader(text);
  const std::optional<Field> month = reader.next();
  if (!month) return;
  one.month = month->value;
  const std::optional<Field> day = reader.next();
  if (!day) return;
  one.day = day->value;
  const std::optional<Field> year = reader.next();
  if (!year) return;
  // With a system date of 05-20-1990, "5/12" arrives as "5/12-05/20/1990": 12 ends with "-" and 05
  // with "/", so 05 is a month. In "5-12-1960-05/20/1990", 1960 ends with "-" and is the year.
  if (day->ended_by == Separator::Dash && year->ended_by == Separator::Slash) {
    // No year was typed: this number is the next date's month.
    one.year = date_text_number(date_text, 6, 4);
    two.month = year->value;
  } else {
    one.year = year->value;
    const std::optional<Field> next_month = reader.next();
    if (!next_month) return;
    two.month = next_month->value;
  }
  const std::optional<Field> next_day = reader.next();
  if (!next_day) return;
  two.day = next_day->value;
  const std::optional<Field> next_year = reader.next();
  if (!next_year) return;
  two.year = next_year->value;
}

}  // namespace

DatePair parse_dates(std::string_view text, std::string_view date_text) {
  Date one, two;
  // Five characters make the shortest full date, as in "1/1/1"; a shorter text leaves both dates
  // at 0.
  if (text.size() >= 5) read_fields(text, date_text, one, two);
  const std::int16_t century = date_text_number(date_text, 6, 2);
  one.year = with_century(one.year, century);
  two.year = with_century(two.year, century);
  const Serial first = serial_day(one.month, one.day, one.year);
  const Serial second = serial_day(two.month, two.day, two.year);
  return {first, second == first ? 0 : second};
}

std::string dated_entry(std::string_view entry, std::string_view date_text) {
  // An entry that already holds two full dates fills all six fields, so the system date added here
  // goes unread.
  std::string text(entry);
  text += '-';
  // With dashes kept, "5/12" would arrive as "5/12-05-20-1990", and 05, ended by "-", would pass
  // for the birthday's year.
  for (const char c : date_text) text += c == '-' ? '/' : c;
  return text;
}

std::optional<MonthView> first_month_view(DatePair dates) {
  const Serial chart = dates.second != 0 ? dates.second : dates.first;
  const MonthDate date = serial_to_date(chart);
  // The only way to an empty view, on which ask_birthday asks again.
  if (date.month < 1 || date.month > 12) return std::nullopt;
  // dates.first can be 0 here, when only the second date is valid.
  return MonthView{dates.first, serial_day(date.month, 1, date.year), date.month, date.year};
}

std::optional<MonthView> read_birthday(std::string_view entry, std::string_view date_text) {
  return first_month_view(parse_dates(dated_entry(entry, date_text), date_text));
}

}  // namespace morav
