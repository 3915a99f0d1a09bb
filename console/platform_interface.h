// The one interface between the console models and whatever stands in for the PC: a
// display that shows what the console selects (the text screen, or the visible graphics
// page with its palette), a keyboard that hands out key texts exactly as
// poll_key returns them ("" / one character / character 0 + scan code), a clock, the
// operating system's console for the fatal report, the calendar date, files of the current
// directory, and devices that file channels open.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/display.h"

namespace console {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

class Platform {
 public:
  virtual ~Platform() = default;

  virtual void present(const Display& display) = 0;
  virtual void bell() = 0;

  // The next waiting key, "" when none; never waits.
  virtual std::string read_key() = 0;
  // Blocks until a key is waiting or the limit has passed. With kNoTimeLimit no timer runs:
  // only a key ends the wait (a resize or a signal is handled on the way).
  virtual void wait_for_input(std::chrono::milliseconds limit) = 0;
  virtual void discard_keys() = 0;
  // Blocks until a key goes down during the wait (shift-type keys included) or the limit has
  // passed (kNoTimeLimit: no limit). Keys already waiting do not count, and none is taken:
  // a later read_key returns them. True when a key went down.
  virtual bool wait_for_key_press(std::chrono::milliseconds limit) = 0;
  // True once when Ctrl+C has been typed, looked at while the program is busy (a long chart
  // on the printer reads no keys); other keys typed meanwhile stay waiting.
  virtual bool break_requested() { return false; }

  virtual std::chrono::milliseconds now() = 0;  // a steady clock
  virtual void sleep(std::chrono::milliseconds duration) = 0;
  virtual CalendarDate today() = 0;  // the local date

  // The operating system's console, outside the text window: the fatal report.
  virtual void report(std::string_view text) = 0;
  virtual void wait_for_any_key_on_report() = 0;

  // The first bytes of a file of the current directory, at most `most_bytes` of them; throws
  // DeviceError (53 when there is no such file, 75 for anything but a plain file).
  virtual std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) = 0;
  // Opens a file channel's device by name; throws DeviceError.
  virtual std::unique_ptr<Device> open_device(std::string_view name) = 0;
};

}  // namespace console
