// SPDX-License-Identifier: GPL-2.0-or-later
// The system clock behind an interface, so that a run can be given any date and time.
#pragma once

namespace quorvel {

struct LocalTime {
  int year = 0;  // full year, e.g. 1990
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

}  // namespace quorvel
