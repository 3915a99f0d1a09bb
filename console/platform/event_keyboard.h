// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard of a presenter whose keys come as events of a window system (the window's,
// the browser page's): the keys wait in a queue as key texts until read, and reading,
// waiting, discarding and Ctrl+C work on that queue alike for every such presenter. The
// presenter takes its events (queueing key texts, counting presses), waits for them, and
// shows a picture it held back before a read hands out a key.
//
// Invariants: keys_ holds the key texts not read yet, in the order the keys went down;
// key_presses_ counts every key that went down, not its repeats.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace console {

class EventKeyboard : public Keyboard {
 public:
  std::string read_key() override;
  void wait_for_input(std::chrono::milliseconds limit) override;
  void discard_keys() override;
  bool wait_for_key_press(std::chrono::milliseconds limit) override;
  bool break_requested() override;
  std::chrono::milliseconds now() noexcept override;
  void sleep(std::chrono::milliseconds duration) override;

 protected:
  using Clock = std::chrono::steady_clock;

  // What the window system has for us now.
  virtual void take_events() = 0;
  // The same while the program is busy, at most as often as the presenter looks.
  virtual void take_events_if_due() = 0;
  // Shows the picture held back for the frame rate, if any.
  virtual void render_if_pending() = 0;
  // Handles events until done() or the deadline; none = no deadline.
  virtual void wait_until(const std::function<bool()>& done,
                          std::optional<Clock::time_point> deadline) = 0;
  // Until a key goes down after the call (the queued keys do not count).
  void wait_for_new_key_press();

  std::deque<std::string> keys_;
  long key_presses_ = 0;
};

}  // namespace console
