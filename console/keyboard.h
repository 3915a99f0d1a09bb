// SPDX-License-Identifier: GPL-2.0-or-later
// The keys and the clock: key texts exactly as poll_key returns them ("" / one character /
// character 0 + scan code), the waits for them, and a steady clock with its sleep. One role,
// since in every real presenter waiting and sleeping run through the same event loop.
// Every call comes from the program's own thread.
#pragma once

#include <chrono>
#include <string>

namespace console {

inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next waiting key, "" when none; never waits.
  virtual std::string read_key() = 0;
  // Blocks until a key is waiting or the limit has passed. With kNoTimeLimit no timer runs:
  // only a key ends the wait (a resize or a signal is handled on the way).
  virtual void wait_for_input(std::chrono::milliseconds limit) = 0;
  // Drops every key waiting; never waits.
  virtual void discard_keys() = 0;
  // Blocks until a key goes down during the wait (shift-type keys included) or the limit has
  // passed (kNoTimeLimit: no limit). Keys already waiting do not count, and none is taken:
  // a later read_key returns them. True when a key went down.
  virtual bool wait_for_key_press(std::chrono::milliseconds limit) = 0;
  // True once when Ctrl+C has been typed, looked at while the program is busy (a long chart
  // on the printer reads no keys); other keys typed meanwhile stay waiting. Never waits.
  virtual bool break_requested() { return false; }

  // A steady clock; never waits.
  virtual std::chrono::milliseconds now() noexcept = 0;
  // Blocks for the duration (keys typed meanwhile stay waiting).
  virtual void sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace console
