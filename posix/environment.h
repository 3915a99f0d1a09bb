// SPDX-License-Identifier: GPL-2.0-or-later
// A variable of the process's environment as it stands: none when unset, its text (which
// may be empty) when set.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace posix {

inline std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace posix
