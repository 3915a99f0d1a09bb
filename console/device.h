// SPDX-License-Identifier: GPL-2.0-or-later
// A device a file channel writes its blocks to: the printer, or a plain file.
// write() hands over bytes and returns how many the device took (at least one), or throws
// DeviceError; close() may throw too. end_early() never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/errors.h"

namespace console {

// How a program ends without closing its channels itself: *Break* (the user stopped it),
// or a failure (fatal_stop, an error nobody handles).
enum class EarlyEnd { Break, Failure };

class Device {
 public:
  virtual ~Device() = default;
  virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
  virtual void close() = 0;

  // The program ends early; `pending` are the channel's bytes not yet handed over. A plain
  // file keeps what it was given either way. A device whose output must never pass for
  // whole when it is not, such as a print job, is told which end it is.
  virtual void end_early(EarlyEnd /*how*/, std::span<const std::uint8_t> pending) {
    try {
      while (!pending.empty()) {
        const std::size_t taken = write(pending);
        if (taken == 0) break;
        pending = pending.subspan(taken < pending.size() ? taken : pending.size());
      }
      close();
    } catch (const DeviceError&) {
      // The program is ending; a device that fails now has nobody left to tell.
    }
  }
};

}  // namespace console
