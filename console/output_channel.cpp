#include "console/output_channel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "console/errors.h"

namespace console {

bool is_console_device_name(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() != 5 || name[4] != ':') return false;
  return std::any_of(kDevices.begin(), kDevices.end(), [&](std::string_view device) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (std::toupper(static_cast<unsigned char>(name[i])) != device[i]) return false;
    }
    return true;
  });
}

FileChannel::FileChannel(std::unique_ptr<Device> device) : device_(std::move(device)) {
  pending_.reserve(kBlockSize);
}

void FileChannel::begin_operation(Attempt attempt) {
  // A repeat starts again at the failed operation's first byte; what of it is already kept
  // is produced again but not appended twice.
  if (attempt == Attempt::First) {
    operation_start_ = appended_;
    column_at_operation_start_ = column_counter_;
  } else {
    column_counter_ = column_at_operation_start_;
  }
  produced_ = 0;
}

void FileChannel::newline() {
  append(13);
  append(10);
}

void FileChannel::flush() {
  std::size_t taken_total = 0;
  try {
    while (taken_total < pending_.size()) {
      std::span<const std::uint8_t> rest(pending_.data() + taken_total,
                                         pending_.size() - taken_total);
      const std::size_t taken = std::min(device_->write(rest), rest.size());
      taken_total += taken;
      accepted_ += taken;
    }
  } catch (const DeviceError& error) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken_total));
    roll_back_and_throw(error);
  }
  pending_.clear();
}

void FileChannel::roll_back_and_throw(const DeviceError& error) {
  // Keep every byte from before the failing operation; drop the operation's own bytes
  // except those the device has already taken.
  const std::uint64_t kept_until = std::max(operation_start_, accepted_);
  pending_.resize(static_cast<std::size_t>(kept_until - accepted_));
  appended_ = kept_until;
  column_counter_ = column_at_operation_start_;
  throw error;
}

void FileChannel::close(Attempt attempt) {
  begin_operation(attempt);
  if (!pending_.empty()) flush();
  device_->close();
}

}  // namespace console
