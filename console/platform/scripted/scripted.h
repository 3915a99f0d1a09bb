// SPDX-License-Identifier: GPL-2.0-or-later
// The roles of the tests: keys from a script and a virtual clock (pauses and waits cost no
// real time); the shown screen as a snapshot; files, a date, and devices whose bytes are
// kept in memory and which can be told to fail. ScriptedPlatform bundles the three. A
// program that waits for a key after the script is used up raises ScriptExhausted, so a
// test fails at once instead of hanging.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/roles.h"

namespace console {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted()
      : std::runtime_error("the program waits for a key, but the key script is used up") {}
};

// A device fault planned for a scripted device: the write with this index (0-based, counting
// every write call on that name, failed ones included) throws the error instead.
struct PlannedFault {
  int write_index = 0;
  int error_number = 25;
};

// Keys from a script and a virtual clock: pauses and waits cost no real time.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::vector<std::string> keys);

  // Script building: each key text as one key; type() adds one key per character.
  ScriptedKeyboard& key(std::string key_text);
  ScriptedKeyboard& type(std::string_view characters);
  ScriptedKeyboard& line(std::string_view characters);  // type() then Enter
  // A key that comes late: only after that many polls have found no key, or when the
  // program waits for input, whichever is first. A busy program sees it in mid-work.
  ScriptedKeyboard& key_after(int empty_polls, std::string key_text);
  // A key that comes only when the program waits for input.
  ScriptedKeyboard& key_when_waiting(std::string key_text);
  std::size_t keys_left() const { return keys_.size(); }
  // Called before each key is handed out: a look at the program between two keys.
  void watch_keys(std::function<void()> before_each_key);
  // Called at the start of each wait_for_key_press: a look at what that wait shows.
  void watch_press_waits(std::function<void()> at_each_wait);

  // Key presses for wait_for_key_press: each planned press ends one such wait, and its key
  // text (none for a shift-type key) is then the next key read.
  ScriptedKeyboard& press(std::string key_text = "");
  // A wait_for_key_press with a time limit that sees no press and runs out.
  ScriptedKeyboard& no_press();

  std::chrono::milliseconds virtual_time() const { return clock_; }
  // The limit of the last wait_for_input, kNoTimeLimit for a wait on keys alone.
  std::optional<std::chrono::milliseconds> last_wait_limit() const { return last_wait_limit_; }
  // Takes the next key of the script, whether it has come yet or not: the wait after a
  // fatal report. Throws ScriptExhausted when there is none.
  void take_any_key();

  // Keyboard
  std::string read_key() override;
  void wait_for_input(std::chrono::milliseconds limit) override;
  void discard_keys() override;
  bool wait_for_key_press(std::chrono::milliseconds limit) override;
  bool break_requested() override;
  std::chrono::milliseconds now() noexcept override { return clock_; }
  void sleep(std::chrono::milliseconds duration) override { clock_ += duration; }

 private:
  struct ScriptedKey {
    ScriptedKey(std::string key_text, int polls = 0) : text(std::move(key_text)), held(polls) {}
    std::string text;
    int held = 0;  // empty polls still to come before the key is there
  };
  bool key_ready() const { return !keys_.empty() && keys_.front().held == 0; }
  std::deque<ScriptedKey> keys_;
  std::deque<std::optional<std::string>> presses_;  // none: the wait runs out
  std::function<void()> before_each_key_;
  std::function<void()> at_each_press_wait_;
  std::chrono::milliseconds clock_{0};
  std::optional<std::chrono::milliseconds> last_wait_limit_;
};

// What was shown and reported, kept for the test to look at. The wait after a report takes
// a key of the keyboard's script.
class ScriptedPresenter : public Presenter {
 public:
  explicit ScriptedPresenter(ScriptedKeyboard& keyboard) : keyboard_(keyboard) {}

  const ScreenState& shown() const { return shown_; }
  // The graphics side of the last present: its mode, a copy of the visible page (all 0
  // before any graphics present), its palette and the rows it said had changed.
  ScreenMode shown_mode() const { return shown_mode_; }
  const GraphicsPage& shown_page() const { return *shown_page_; }
  const Palette& shown_palette() const { return shown_palette_; }
  RowSpan shown_changed_rows() const { return shown_changed_rows_; }
  int presents() const { return presents_; }
  int bells() const { return bells_; }
  const std::string& report_text() const { return report_; }
  const ScreenTable& described() const { return described_; }  // the last table told

  // Presenter
  void present(const Display& display) override;
  void bell() override { ++bells_; }
  void describe(const ScreenTable& table) override { described_ = table; }
  void report(std::string_view text) override { report_ += text; }
  void wait_for_any_key_on_report() override { keyboard_.take_any_key(); }

 private:
  ScriptedKeyboard& keyboard_;
  ScreenState shown_;
  ScreenMode shown_mode_ = ScreenMode::Text80x25;
  std::unique_ptr<GraphicsPage> shown_page_ = std::make_unique<GraphicsPage>();
  Palette shown_palette_{};
  RowSpan shown_changed_rows_{};
  int presents_ = 0;
  int bells_ = 0;
  std::string report_;
  ScreenTable described_;
};

// Files, devices and the date: devices keep their bytes in memory and can be told to fail.
class ScriptedMachine : public Machine {
 public:
  // Devices.
  void plan_fault(std::string name, PlannedFault fault);
  void refuse_open(std::string name, int error_number);             // every open of the name fails
  void limit_write(std::string name, std::size_t bytes_per_write);  // partial writes
  const std::vector<std::uint8_t>& device_bytes(const std::string& name) const;
  std::string device_text(const std::string& name) const;
  int device_opens(const std::string& name) const;
  bool device_closed(const std::string& name) const;

  // The date that today() gives, and files that read_file finds.
  void set_today(CalendarDate date) { today_ = date; }
  void add_file(std::string name, std::vector<std::uint8_t> bytes);
  void refuse_read(std::string name, int error_number);  // reading the name fails so
  void set_current_folder(std::string folder) { folder_ = std::move(folder); }

  // Machine
  CalendarDate today() override { return today_; }
  std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) override;
  std::unique_ptr<Device> open_device(std::string_view name) override;
  std::string current_folder() override { return folder_; }

  struct DeviceRecord {
    std::vector<std::uint8_t> bytes;
    std::deque<PlannedFault> faults;
    int refuse_error = 0;
    std::size_t write_limit = 0;
    int writes = 0;
    int opens = 0;
    bool closed = false;
  };

 private:
  CalendarDate today_{1990, 3, 1};
  std::string folder_ = "/home/user";
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
  std::map<std::string, int, std::less<>> read_refusals_;
  std::map<std::string, DeviceRecord, std::less<>> devices_;
};

// The three scripted roles as one object, so that a test has one thing to script and to
// ask; a console is built on it as on its roles.
class ScriptedPlatform final : public ScriptedKeyboard,
                               public ScriptedPresenter,
                               public ScriptedMachine {
 public:
  ScriptedPlatform() : ScriptedPresenter(static_cast<ScriptedKeyboard&>(*this)) {}
  explicit ScriptedPlatform(std::vector<std::string> keys)
      : ScriptedKeyboard(std::move(keys)),
        ScriptedPresenter(static_cast<ScriptedKeyboard&>(*this)) {}
  ScriptedPlatform(const ScriptedPlatform&) = delete;
  ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

  Roles roles() { return Roles{*this, *this, *this}; }
  operator Roles() { return roles(); }  // NOLINT(google-explicit-constructor): one object
};

// The rows of a screen as UTF-8 text (code page 437 pictures included), for comparing
// with literal rows in tests; trailing spaces are kept.
std::vector<std::string> screen_rows(const ScreenState& screen);
std::string screen_row(const ScreenState& screen, int row);
// The screen as one text of 25 lines with trailing spaces cut, for failure messages.
std::string screen_picture(const ScreenState& screen);

// A rectangle of a graphics page as rows of one character per pixel: '.' for colour 0,
// "123456789ABCDEF" for the others; pixels off the page show as ' '.
std::vector<std::string> page_rows(const GraphicsPage& page, int x, int y, int width, int height);

}  // namespace console
