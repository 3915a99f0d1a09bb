// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/scripted/scripted.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/cp437.h"
#include "console/errors.h"

namespace console {

namespace {

// Plays the keyboard, the screen and the machine from memory. Scripted keys wait in one queue and
// planned presses in another; a press that carries text goes to the front of the key queue, so the
// next read finds it. Time is a counter that waits and sleeps move on. Each device name has one
// record with its faults, limits and bytes, and an opened device writes through a reference into
// it, so bytes and write counts carry over from one open to the next. A device must therefore not
// outlive its machine.
class ScriptedDevice final : public Device {
 public:
  explicit ScriptedDevice(ScriptedMachine::DeviceRecord& record) : record_(record) {}

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    // Counted before the fault check, so a failed write uses up its index: with a fault at 1 the
    // second write throws and a retry is write 2.
    const int index = record_.writes++;
    if (!record_.faults.empty() && record_.faults.front().write_index == index) {
      const int number = record_.faults.front().error_number;
      record_.faults.pop_front();
      throw DeviceError{number};
    }
    std::size_t taken = bytes.size();
    // A limit of 0 means none. With a limit of 4, a write of 10 bytes keeps 4 and returns 4.
    if (record_.write_limit > 0) taken = std::min(taken, record_.write_limit);
    record_.bytes.insert(record_.bytes.end(), bytes.begin(),
                         bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  }

  void close() override { record_.closed = true; }

 private:
  ScriptedMachine::DeviceRecord& record_;
};

}  // namespace

ScriptedKeyboard::ScriptedKeyboard(std::vector<std::string> keys)
    : keys_(keys.begin(), keys.end()) {}

ScriptedKeyboard& ScriptedKeyboard::key(std::string key_text) {
  keys_.push_back(std::move(key_text));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::key_after(int empty_polls, std::string key_text) {
  // Negative counts become 0 because key_ready() tests for exactly 0. With 2, two reads return
  // nothing and the third gives the key.
  keys_.emplace_back(std::move(key_text), std::max(empty_polls, 0));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::key_when_waiting(std::string key_text) {
  // A count too large to be polled away in practice, so it is wait_for_input, which sets it to 0,
  // that releases the key.
  return key_after(std::numeric_limits<int>::max(), std::move(key_text));
}

ScriptedKeyboard& ScriptedKeyboard::type(std::string_view characters) {
  for (const char c : characters) keys_.emplace_back(std::string(1, c));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::line(std::string_view characters) {
  type(characters);
  return key(keys::kEnter);
}

void ScriptedMachine::plan_fault(std::string name, PlannedFault fault) {
  // Creates the record if need be, so faults can be planned before the device is first opened.
  auto& faults = devices_[std::move(name)].faults;
  faults.push_back(fault);
  // ScriptedDevice::write compares only the front fault, so the queue is kept in index order
  // whatever the order of planning.
  std::sort(faults.begin(), faults.end(), [](const PlannedFault& a, const PlannedFault& b) {
    return a.write_index < b.write_index;
  });
}

void ScriptedMachine::refuse_open(std::string name, int error_number) {
  devices_[std::move(name)].refuse_error = error_number;
}

void ScriptedMachine::limit_write(std::string name, std::size_t bytes_per_write) {
  devices_[std::move(name)].write_limit = bytes_per_write;
}

const std::vector<std::uint8_t>& ScriptedMachine::device_bytes(const std::string& name) const {
  // Lets an unknown name yield a reference that stays valid, without adding a record from a const
  // method.
  static const std::vector<std::uint8_t> kNone;
  const auto found = devices_.find(name);
  return found == devices_.end() ? kNone : found->second.bytes;
}

std::string ScriptedMachine::device_text(const std::string& name) const {
  const auto& bytes = device_bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

int ScriptedMachine::device_opens(const std::string& name) const {
  const auto found = devices_.find(name);
  return found == devices_.end() ? 0 : found->second.opens;
}

bool ScriptedMachine::device_closed(const std::string& name) const {
  const auto found = devices_.find(name);
  return found != devices_.end() && found->second.closed;
}

void ScriptedPresenter::present(const Display& display) {
  shown_ = *display.text;
  shown_mode_ = display.mode;
  // A text present leaves page, palette and changed rows as the last graphics present set them.
  if (display.mode == ScreenMode::Graphics640x350) {
    *shown_page_ = *display.visible_page;
    shown_palette_ = display.palette;
    shown_changed_rows_ = display.changed_rows;
  }
  ++presents_;
}

ScriptedKeyboard& ScriptedKeyboard::press(std::string key_text) {
  presses_.emplace_back(std::move(key_text));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::no_press() {
  // An empty optional is a wait that runs out, unlike press(""), which is a press that leaves no
  // key to read.
  presses_.emplace_back(std::nullopt);
  return *this;
}

void ScriptedKeyboard::watch_press_waits(std::function<void()> at_each_wait) {
  at_each_press_wait_ = std::move(at_each_wait);
}

bool ScriptedKeyboard::wait_for_key_press(std::chrono::milliseconds limit) {
  // Runs before the queue is looked at, so the callback can still plan the press that ends this
  // very wait.
  if (at_each_press_wait_) at_each_press_wait_();
  std::optional<std::string> press;
  if (!presses_.empty()) {
    press = std::move(presses_.front());
    presses_.pop_front();
  }
  if (press) {
    // Goes ahead of the scripted keys and with no polls to wait, so it is ready at once.
    if (!press->empty()) keys_.emplace_front(std::move(*press));
    return true;
  }
  // With no press and no limit nothing could end the wait, so the script counts as used up. A
  // timed wait moves the clock by its whole limit instead.
  if (limit == kNoTimeLimit) throw ScriptExhausted();
  clock_ += limit;
  return false;
}

void ScriptedMachine::add_file(std::string name, std::vector<std::uint8_t> bytes) {
  files_[std::move(name)] = std::move(bytes);
}

void ScriptedMachine::refuse_read(std::string name, int error_number) {
  read_refusals_[std::move(name)] = error_number;
}

std::vector<std::uint8_t> ScriptedMachine::read_file(std::string_view name,
                                                     std::size_t most_bytes) {
  // Refusals come first, so a name that also has a file added still fails.
  if (const auto refused = read_refusals_.find(name); refused != read_refusals_.end())
    throw DeviceError{refused->second};
  const auto found = files_.find(name);
  if (found == files_.end()) throw DeviceError{error::kFileNotFound};
  const std::vector<std::uint8_t>& bytes = found->second;
  return {bytes.begin(),
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), most_bytes))};
}

void ScriptedKeyboard::watch_keys(std::function<void()> before_each_key) {
  before_each_key_ = std::move(before_each_key);
}

std::string ScriptedKeyboard::read_key() {
  if (keys_.empty()) return "";
  // A key that is held back also holds back those behind it, which keeps the script in order. Each
  // such read brings it one poll nearer.
  if (!key_ready()) {
    --keys_.front().held;
    return "";
  }
  // The key is still queued here, so keys_left() counts it. The callback must not empty the queue,
  // as its front is taken next.
  if (before_each_key_) before_each_key_();
  std::string key = std::move(keys_.front().text);
  keys_.pop_front();
  return key;
}

void ScriptedKeyboard::wait_for_input(std::chrono::milliseconds limit) {
  last_wait_limit_ = limit;
  if (keys_.empty()) throw ScriptExhausted();
  keys_.front().held = 0;
  // The key comes almost at once: a limit of 50 ms moves the clock by 1 ms, a limit of 0 not at
  // all.
  clock_ += std::min(limit, std::chrono::milliseconds(1));
}

void ScriptedKeyboard::discard_keys() { keys_.clear(); }

bool ScriptedKeyboard::break_requested() {
  // Looks at the front key only and uses up no poll; a Ctrl+C behind other keys is seen once those
  // are gone.
  if (!key_ready() || keys_.front().text != keys::kCtrlC) return false;
  keys_.pop_front();
  return true;
}

void ScriptedKeyboard::take_any_key() {
  if (keys_.empty()) throw ScriptExhausted();
  keys_.pop_front();
}

std::unique_ptr<Device> ScriptedMachine::open_device(std::string_view name) {
  auto& record = devices_[std::string(name)];
  // A refused open is not counted and leaves the closed flag as it was.
  if (record.refuse_error != 0) throw DeviceError{record.refuse_error};
  ++record.opens;
  record.closed = false;
  return std::make_unique<ScriptedDevice>(record);
}

std::string screen_row(const ScreenState& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text.push_back(static_cast<char>(screen.at(row, column).character));
  }
  // Converted only after the row is complete, since one character may become several bytes of
  // UTF-8.
  return cp437_to_utf8(text);
}

std::vector<std::string> screen_rows(const ScreenState& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kRows; ++row) rows.push_back(screen_row(screen, row));
  return rows;
}

std::string screen_picture(const ScreenState& screen) {
  std::string picture;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = screen_row(screen, row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    picture += text + "\n";
  }
  return picture;
}

std::vector<std::string> page_rows(const GraphicsPage& page, int x, int y, int width, int height) {
  static constexpr std::string_view kDigits = ".123456789ABCDEF";
  std::vector<std::string> rows;
  for (int row = y; row < y + height; ++row) {
    std::string text;
    for (int column = x; column < x + width; ++column) {
      // Checked before the page is indexed, so the rectangle may hang over any edge.
      const bool inside =
          column >= 0 && column < kGraphicsWidth && row >= 0 && row < kGraphicsHeight;
      // The mask keeps the index within the 16 digits; a pixel of 10 shows as 'A'.
      text.push_back(inside ? kDigits[page[row * kGraphicsWidth + column] & 15] : ' ');
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace console
