// SPDX-License-Identifier: GPL-2.0-or-later
// A decimal literal read as the nearest float or double, the same in every build (fast_float,
// not the C++ library's from_chars, which some libraries lack for floating point) and with
// from_chars' verdicts: a result too large for the type, or a non-zero literal too small for
// it (not even a subnormal), is out of range and leaves the value alone.
//
// Invariants: nothing here depends on the C locale; the point is always '.'.
#pragma once

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace console {

template <typename Floating>
std::from_chars_result read_decimal(std::string_view text, Floating& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  Floating read{};
  const auto answer = fast_float::from_chars(first, last, read);
  if (answer.ec != std::errc()) return {answer.ptr, answer.ec};
  const char* digits = first;
  if (digits != answer.ptr && (*digits == '-' || *digits == '+')) ++digits;
  const bool spelled_out = digits != answer.ptr &&
                           (*digits == 'i' || *digits == 'I' || *digits == 'n' || *digits == 'N');
  if (!spelled_out && std::isinf(read)) return {answer.ptr, std::errc::result_out_of_range};
  if (read == 0) {
    for (const char* at = digits; at != answer.ptr && *at != 'e' && *at != 'E'; ++at) {
      if (*at >= '1' && *at <= '9') return {answer.ptr, std::errc::result_out_of_range};
    }
  }
  value = read;
  return {answer.ptr, std::errc()};
}

}  // namespace console
