// The one interface between the console models and whatever stands in for the PC: a
// display that shows a ScreenState, a keyboard that hands out key texts exactly as
// poll_key returns them ("" / one character / character 0 + scan code), a clock, the
// operating system's console for the fatal report, and devices that file channels open.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/screen_state.h"

namespace console {

// A device a file channel writes its blocks to. write() hands over bytes and returns how
// many the device took (at least one), or throws DeviceError; close() may throw too.
class Device {
 public:
  virtual ~Device() = default;
  virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
  virtual void close() = 0;
};

inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

class Platform {
 public:
  virtual ~Platform() = default;

  virtual void present(const ScreenState& screen) = 0;
  virtual void bell() = 0;

  // The next waiting key, "" when none; never waits.
  virtual std::string read_key() = 0;
  // Blocks until a key is waiting or the limit has passed. With kNoTimeLimit no timer runs:
  // only a key ends the wait (a resize or a signal is handled on the way).
  virtual void wait_for_input(std::chrono::milliseconds limit) = 0;
  virtual void discard_keys() = 0;
  // True once when Ctrl+C has been typed, looked at while the program is busy (a long chart
  // on the printer reads no keys); other keys typed meanwhile stay waiting.
  virtual bool break_requested() { return false; }

  virtual std::chrono::milliseconds now() = 0;  // a steady clock
  virtual void sleep(std::chrono::milliseconds duration) = 0;

  // The operating system's console, outside the text window: the fatal report.
  virtual void report(std::string_view text) = 0;
  virtual void wait_for_any_key_on_report() = 0;

  // Opens a file channel's device by name; throws DeviceError.
  virtual std::unique_ptr<Device> open_device(std::string_view name) = 0;
};

}  // namespace console
