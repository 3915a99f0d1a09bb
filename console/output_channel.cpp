// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/output_channel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "console/errors.h"

namespace console {

// Recognises console device names, and gathers a file channel's output into blocks so that an
// operation can run again after a fault. begin_operation notes where the operation starts, the put
// calls fill pending_, and flush hands it to the device. On a DeviceError, flush keeps what was
// not taken and rolls back towards that start. The repeat must produce the same bytes, since
// replay_skip_ drops its beginning by count, without comparing.
bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

std::optional<std::string_view> console_device(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() != 5 || name[4] != ':') return std::nullopt;
  for (const std::string_view device : kDevices) {
    // The result views the table's literal, not name, so it stays valid after name is gone.
    if (same_name_ignoring_case(name.substr(0, 4), device)) return device;
  }
  return std::nullopt;
}

FileChannel::FileChannel(std::unique_ptr<Device> device) : device_(std::move(device)) {}

void FileChannel::begin_operation(Attempt attempt) {
  // A repeat starts again at the failed operation's first byte; what of it is kept already
  // is produced again but not appended twice.
  if (attempt == Attempt::First) {
    operation_start_ = appended_;
    column_at_operation_start_ = column_counter_;
    replay_skip_ = 0;
  } else {
    column_counter_ = column_at_operation_start_;
    // Example: an operation starts at byte 500 and writes 30; the block fills at 512 and the
    // device takes 505 before it throws. appended_ is then 505, so the repeat skips 5 bytes.
    replay_skip_ = appended_ - operation_start_;
  }
}

template <typename Fill>
void FileChannel::append_counted(std::size_t count, Fill&& fill) {
  // The skip may reach beyond this run; what is left of it applies to the operation's next bytes.
  const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(replay_skip_, count));
  replay_skip_ -= kept;
  for (std::size_t done = kept; done < count;) {
    // A block filled exactly stays pending until another byte needs room or the channel closes.
    if (pending_size_ == kBlockSize) flush();
    const std::size_t run = std::min(count - done, kBlockSize - pending_size_);
    fill(pending_.data() + pending_size_, done, run);
    pending_size_ += run;
    appended_ += run;
    done += run;
  }
}

void FileChannel::put_text(std::string_view text) {
  // Skipped bytes count too, because a repeat starts with the column set back to the operation's
  // start.
  for (const char c : text) count_column(static_cast<std::uint8_t>(c));
  if (replay_skip_ == 0 && pending_size_ + text.size() <= kBlockSize) {
    // The usual case: a short text that fits in the block, so no fault can come of it.
    for (const char c : text) pending_[pending_size_++] = static_cast<std::uint8_t>(c);
    appended_ += text.size();
    return;
  }
  append_counted(text.size(), [&](std::uint8_t* into, std::size_t from, std::size_t count) {
    std::memcpy(into, text.data() + from, count);
  });
}

void FileChannel::put_spaces(int count) {
  if (count <= 0) return;
  column_counter_ += count;
  const auto spaces = static_cast<std::size_t>(count);
  if (replay_skip_ == 0 && pending_size_ + spaces <= kBlockSize) {
    std::fill_n(pending_.data() + pending_size_, spaces, std::uint8_t{' '});
    pending_size_ += spaces;
    appended_ += spaces;
    return;
  }
  append_counted(
      static_cast<std::size_t>(count),
      [](std::uint8_t* into, std::size_t, std::size_t run) { std::memset(into, ' ', run); });
}

void FileChannel::newline() {
  append(13);
  append(10);
}

void FileChannel::flush() {
  std::size_t taken_total = 0;
  try {
    while (taken_total < pending_size_) {
      const std::span<const std::uint8_t> rest(pending_.data() + taken_total,
                                               pending_size_ - taken_total);
      // The device may take only part, so the loop offers the rest; the min keeps taken_total
      // within the block.
      taken_total += std::min(device_->write(rest), rest.size());
    }
  } catch (const DeviceError& error) {
    accepted_ += taken_total;
    // Moves the untaken bytes to the front, so that pending_[0] is again the byte at position
    // accepted_ and the roll-back need only shorten the end.
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(taken_total),
              pending_.begin() + static_cast<std::ptrdiff_t>(pending_size_), pending_.begin());
    pending_size_ -= taken_total;
    roll_back_and_throw(error);
  }
  accepted_ += taken_total;
  pending_size_ = 0;
}

void FileChannel::roll_back_and_throw(const DeviceError& error) {
  // Keep every byte from before the failing operation; drop the operation's own bytes
  // except those the device has already taken.
  const std::uint64_t kept_until = std::max(operation_start_, accepted_);
  pending_size_ = static_cast<std::size_t>(kept_until - accepted_);
  appended_ = kept_until;
  column_counter_ = column_at_operation_start_;
  throw error;
}

void FileChannel::end_early(EarlyEnd how) {
  const std::span<const std::uint8_t> pending(pending_.data(), pending_size_);
  pending_size_ = 0;
  device_->end_early(how, pending);
}

void FileChannel::close(Attempt attempt) {
  begin_operation(attempt);
  if (pending_size_ > 0) flush();
  // Reached only with an empty block; if this throws, a repeat has nothing to flush and just
  // closes again.
  device_->close();
}

}  // namespace console
