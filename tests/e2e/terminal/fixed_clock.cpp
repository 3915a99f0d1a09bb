// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded (LD_PRELOAD) into a program under test so that time() gives the seconds in
// FIXED_CLOCK_SECONDS, always: what quorvel offers as defaults and proposes as a file name
// comes from the clock, and a picture of its dialogue must not change from run to run.
// Without the variable, or with one that is not a number, time() gives 0 (1970), which a
// test sees at once.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* result) noexcept {
  const char* text = std::getenv("FIXED_CLOCK_SECONDS");
  char* end = nullptr;
  long long seconds = text == nullptr ? 0 : std::strtoll(text, &end, 10);
  if (text == nullptr || end == text || *end != '\0') seconds = 0;
  const auto now = static_cast<std::time_t>(seconds);
  if (result != nullptr) *result = now;
  return now;
}
