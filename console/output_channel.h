// SPDX-License-Identifier: GPL-2.0-or-later
// Print sinks and output channels. A PrintSink is where print items land: the screen
// (width 80, the cursor's column) or a file channel (width 255 = unlimited, a column
// counter of characters >= 32 since the last carriage return).
//
// A file channel collects bytes in a 512-byte block handed to its Device when full and at
// close. Nothing is lost on a fault: bytes the device took stay taken, the failing
// operation's own bytes are rolled back (bytes of it the device already took are skipped
// when it runs again), so after any number of faults and retries every byte reaches the
// device exactly once, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/errors.h"

namespace console {

enum class Attempt { First, Repeat };

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual int width() const = 0;
  virtual bool unlimited() const = 0;  // no item-fit test, no zone newline
  virtual int column() const = 0;      // 1-based print position
  virtual void put(std::uint8_t character) = 0;
  virtual void newline() = 0;
  // Runs of characters, for sinks that can take them faster than one by one.
  virtual void put_text(std::string_view text) {
    for (const char c : text) put(static_cast<std::uint8_t>(c));
  }
  virtual void put_spaces(int count) {
    for (int i = 0; i < count; ++i) put(' ');
  }
  // Marks the start of one print operation, so that a fault can roll back what it wrote;
  // a Repeat is the same operation again after a fault.
  virtual void begin_operation(Attempt /*attempt*/) {}
};

enum class ChannelKind { Screen, File };

// Device names are compared with their letters in either case.
bool same_name_ignoring_case(std::string_view a, std::string_view b);
// The device word ("SCRN", "LPT1", ...) of a console device name such as "scrn:"; none for
// any other name ("LPT1" without its colon is a file name).
std::optional<std::string_view> console_device(std::string_view name);
inline bool is_console_device_name(std::string_view name) {
  return console_device(name).has_value();
}

inline constexpr std::size_t kBlockSize = 512;
inline constexpr int kFileWidth = 255;

class FileChannel final : public PrintSink {
 public:
  explicit FileChannel(std::unique_ptr<Device> device);

  int width() const override { return kFileWidth; }
  bool unlimited() const override { return true; }
  int column() const override { return column_counter_ + 1; }
  void put(std::uint8_t character) override { append(character); }
  void newline() override;
  void put_text(std::string_view text) override;
  void put_spaces(int count) override;
  void begin_operation(Attempt attempt) override;

  // Hands over the pending bytes and releases the device; throws DeviceError (then the
  // channel stays open and close may be tried again).
  void close(Attempt attempt);
  // The program ends without closing the channel: the device gets the pending bytes and
  // is told how the program ends (see Device::end_early). Never throws.
  void end_early(EarlyEnd how);

  std::size_t pending_bytes() const { return pending_size_; }

 private:
  void count_column(std::uint8_t character) {
    if (character >= 32) {
      ++column_counter_;
    } else if (character == 13) {
      column_counter_ = 0;
    }
  }
  void append(std::uint8_t character) {
    count_column(character);
    if (replay_skip_ > 0) {  // kept from before a fault: not appended twice
      --replay_skip_;
      return;
    }
    if (pending_size_ == kBlockSize) flush();
    pending_[pending_size_++] = character;
    ++appended_;
  }
  // Appends bytes whose column effect is already counted.
  template <typename Fill>
  void append_counted(std::size_t count, Fill&& fill);
  void flush();
  [[noreturn]] void roll_back_and_throw(const DeviceError& error);

  std::unique_ptr<Device> device_;
  std::array<std::uint8_t, kBlockSize> pending_{};  // bytes [accepted_, appended_)
  std::size_t pending_size_ = 0;
  std::uint64_t appended_ = 0;
  std::uint64_t accepted_ = 0;
  std::uint64_t operation_start_ = 0;  // position of the current operation's first byte
  std::uint64_t replay_skip_ = 0;      // bytes of a repeated operation that are kept already
  int column_at_operation_start_ = 0;
  int column_counter_ = 0;
};

struct OutputChannel {
  ChannelKind kind = ChannelKind::Screen;
  std::unique_ptr<FileChannel> file;  // for ChannelKind::File
};

}  // namespace console
