// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/errors.h"

#include <array>
#include <utility>

namespace console {

// Looks an error number up by a linear scan of a fixed table. DeviceError::message() relies on it,
// and the returned views point at string literals, so they stay valid for the whole run.
std::string_view error_message(int number) {
  static constexpr std::array<std::pair<int, std::string_view>, 21> kMessages{{
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
  }};
  for (const auto& [code, text] : kMessages) {
    if (code == number) return text;
  }
  // Reached for numbers absent from the table, such as 0, which a default DeviceError carries.
  return "Unprintable error";
}

}  // namespace console
