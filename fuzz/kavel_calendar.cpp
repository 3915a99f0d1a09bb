// SPDX-License-Identifier: GPL-2.0-or-later
// Any float is a safe input to kavel's calendar and cycle columns: every function returns
// (libFuzzer's -timeout catches a walk that does not), nothing leaves the language's rules
// (ASan and UBSan, float-cast-overflow included), and the results keep their promises:
// table indices inside the tables, names from the lists, columns inside the chart, whole
// weekdays 0..6 for exact whole day numbers, end days within a month.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "kavel/calendar.h"
#include "kavel/cycles.h"

namespace {

// Reads values from the input as raw bit patterns; a short input is padded with zeros.
struct Input {
  const std::uint8_t* data;
  std::size_t size;

  template <typename Value>
  Value take() {
    unsigned char bytes[sizeof(Value)] = {};
    const std::size_t count = size < sizeof(Value) ? size : sizeof(Value);
    if (count > 0) std::memcpy(bytes, data, count);
    data += count;
    size -= count;
    Value value;
    std::memcpy(&value, bytes, sizeof(Value));
    return value;
  }
};

void check(bool holds) {
  if (!holds) std::abort();
}

bool is_whole(double value) { return std::isfinite(value) && value == std::floor(value); }

void check_name(std::string_view name) { check(!name.empty()); }

void check_column(int column) { check(column >= 26 && column <= 62); }

void check_day_number(float year, float month, float day) {
  const kavel::DayNumber result = kavel::day_number(year, month, day);
  if (is_whole(result.day_number) && std::fabs(result.day_number) < 16777216.0f) {
    check(is_whole(result.weekday_index));
    check(result.weekday_index >= 0 && result.weekday_index <= 6);
  }
  check_name(kavel::weekday_name(result.weekday_index + 1));
  check_name(kavel::weekday_abbrev(result.weekday_index + 1));
}

void check_end_date(float month, float day, float year, float count) {
  const kavel::CalendarDate end = kavel::chart_end_date(month, day, year, count);
  const float remaining = kavel::to_single(static_cast<double>(count) - 1.0 + day);
  const bool has_end = std::isfinite(remaining) && !std::isnan(month) &&
                       month != -std::numeric_limits<float>::infinity();
  if (has_end) check(end.day <= 31);
  if (has_end && is_whole(month) && month >= 1 && month <= 12) {
    check(is_whole(end.month) && end.month >= 1 && end.month <= 12);
  }
}

void check_to_single(double value) {
  const float stored = kavel::to_single(value);
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) {
    check(std::isnan(stored));
  } else if (std::fabs(value) <= kFloatMax) {
    check(stored == static_cast<float>(value));
  } else {
    check(std::fabs(stored) >= std::numeric_limits<float>::max());
    check(std::signbit(stored) == std::signbit(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  const float year = input.take<float>();
  const float month = input.take<float>();
  const float day = input.take<float>();
  const float count = input.take<float>();
  const kavel::CalendarDate other{input.take<float>(), input.take<float>(), input.take<float>()};
  const double wide = input.take<double>();
  const auto period = input.take<std::int32_t>();

  const int index = kavel::month_table_index(month);
  check(index >= 0 && index <= 12);
  check(kavel::month_days(month, year) >= 0 && kavel::month_days(month, year) <= 31);
  check_name(kavel::month_name(month));
  check_name(kavel::month_abbrev(month));
  check_day_number(year, month, day);
  check_day_number(other.year, other.month, other.day);
  check_end_date(month, day, year, count);
  check_to_single(wide);

  const float lived = kavel::days_lived({month, day, year}, other);
  check(!(lived < 0));
  check(!(kavel::years_lived(lived) < 0));

  for (const kavel::CycleInfo& info : kavel::kCycles)
    check_column(kavel::cycle_column(count, info.period));
  check_column(kavel::cycle_column(count, period));
  check_column(kavel::cycle_column(lived, period));
  for (const int column : kavel::cycle_columns(lived, kavel::selected_cycles("A"))) {
    check_column(column);
  }
  return 0;
}
