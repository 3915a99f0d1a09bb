// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/cycles.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kavel {

namespace {

// The rounded float of 2 pi the charts were drawn with; using the true value moves columns.
constexpr float kAngleFactor = 6.28318023681640625f;
constexpr float kAmplitude = 18;
constexpr float kCentre = 44;

// sin of a float angle, rounded to float. A chart meets the same few dozen angles over and
// over, so the last ones are remembered; the result is the same either way.
float rounded_sine(float angle) {
  struct Entry {
    std::uint32_t angle_bits = 0xFFFFFFFFu;  // a NaN: matches no angle
    float sine = 0;
  };
  static std::array<Entry, 256> remembered;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &angle, sizeof bits);  // not std::bit_cast: some C++ libraries lack it
  Entry& entry = remembered[(bits ^ (bits >> 8) ^ (bits >> 16)) & 0xFFu];
  if (entry.angle_bits != bits) {
    entry = {bits, static_cast<float>(std::sin(static_cast<double>(angle)))};
  }
  return entry.sine;
}

}  // namespace

const CycleInfo& cycle_info(Cycle cycle) { return kCycles[static_cast<std::size_t>(cycle)]; }

std::vector<Cycle> selected_cycles(std::string_view cycle_choice) {
  if (cycle_choice == "P" || cycle_choice == "p") return {Cycle::Physical};
  if (cycle_choice == "S" || cycle_choice == "s") return {Cycle::Sensitivity};
  if (cycle_choice == "I" || cycle_choice == "i") return {Cycle::Intellectual};
  if (cycle_choice == "A" || cycle_choice == "a") {
    return {Cycle::Physical, Cycle::Sensitivity, Cycle::Intellectual};
  }
  return {};
}

int cycle_column(float day_count, int period) {
  const double cycles_elapsed = static_cast<double>(day_count) / period;
  double fraction = cycles_elapsed - std::floor(cycles_elapsed);
  // A day count beyond the float range (a year near 1E+38) has no place in a cycle; it is
  // drawn at the cycle's start rather than handed to the integer conversion as NaN.
  if (!std::isfinite(fraction)) fraction = 0;
  // Each step is rounded to float: the peak of the 28-day cycle depends on it.
  const float angle = static_cast<float>(fraction * static_cast<double>(kAngleFactor));
  const float sine = rounded_sine(angle);
  const float value =
      static_cast<float>(static_cast<double>(sine) * kAmplitude + static_cast<double>(kCentre));
  return static_cast<int>(std::floor(value));
}

CycleColumns cycle_columns(float day_count, const std::vector<Cycle>& cycles) {
  CycleColumns columns{kNoColumn, kNoColumn, kNoColumn};
  for (const Cycle cycle : cycles) {
    columns[static_cast<std::size_t>(cycle)] = cycle_column(day_count, cycle_info(cycle).period);
  }
  return columns;
}

}  // namespace kavel
