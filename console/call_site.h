// SPDX-License-Identifier: GPL-2.0-or-later
// Where a console operation was called from: the program's own file and line, which the
// fatal report names. std::source_location where the C++ library has it; else a record
// filled by the compiler's builtins (GCC and clang have them), for libraries without it.
//
// Invariants: CallSite::current() as a default argument gives the caller's file and line,
// as std::source_location::current() does; file_name() and function_name() are never null.
#pragma once

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location) && !defined(BIORHYTHM_CALL_SITE_FROM_BUILTINS)
#include <source_location>
#endif

namespace console {

#if defined(__cpp_lib_source_location) && !defined(BIORHYTHM_CALL_SITE_FROM_BUILTINS)

using CallSite = std::source_location;

#else

class CallSite {
 public:
  static constexpr CallSite current(const char* file = __builtin_FILE(),
                                    std::uint_least32_t line = __builtin_LINE(),
                                    const char* function = __builtin_FUNCTION()) noexcept {
    CallSite site;
    site.file_ = file;
    site.line_ = line;
    site.function_ = function;
    return site;
  }
  constexpr CallSite() noexcept = default;

  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return 0; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
  const char* function_ = "";
};

#endif

}  // namespace console
