// A device a file channel writes its blocks to: the printer, or a plain file.
// write() hands over bytes and returns how many the device took (at least one), or throws
// DeviceError; close() may throw too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

class Device {
 public:
  virtual ~Device() = default;
  virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
  virtual void close() = 0;
};

}  // namespace console
