// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/event_keyboard.h"

#include <utility>

#include "console/keys.h"

namespace console {

using std::chrono::milliseconds;

std::string EventKeyboard::read_key() {
  take_events_if_due();
  render_if_pending();
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void EventKeyboard::wait_for_input(milliseconds limit) {
  std::optional<Clock::time_point> deadline;
  // The sentinel is tested before the addition, so it never enters the arithmetic; an empty
  // deadline is what makes wait_until wait without end.
  if (limit != kNoTimeLimit) deadline = Clock::now() + limit;
  wait_until([this] { return !keys_.empty(); }, deadline);
}

void EventKeyboard::discard_keys() {
  // Events still pending with the window system are queued first, so that the clear drops those
  // keys too.
  take_events();
  keys_.clear();
}

bool EventKeyboard::wait_for_key_press(milliseconds limit) {
  take_events();  // keys pressed before the wait do not count
  const long before = key_presses_;
  std::optional<Clock::time_point> deadline;
  if (limit != kNoTimeLimit) deadline = Clock::now() + limit;
  wait_until([&] { return key_presses_ > before; }, deadline);
  // The wait may have ended at the deadline, so the count is asked again: false means the time ran
  // out.
  return key_presses_ > before;
}

bool EventKeyboard::break_requested() {
  take_events_if_due();
  return keys::take_break(keys_);
}

milliseconds EventKeyboard::now() noexcept {
  return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch());
}

void EventKeyboard::sleep(milliseconds duration) {
  // The condition never holds, so only the deadline ends the wait; keys that arrive meanwhile stay
  // queued for a later read.
  wait_until([] { return false; }, Clock::now() + duration);
}

void EventKeyboard::wait_for_new_key_press() {
  const long before = key_presses_;
  wait_until([&] { return key_presses_ > before; }, std::nullopt);
}

}  // namespace console
