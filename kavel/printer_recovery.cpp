// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/printer_recovery.h"

#include <array>

#include "console/line_entry.h"

namespace kavel {

namespace {

// Sorts device errors by number: the three that a user can put right at the printer bring up a
// prompt and wait for one line of input, while the rest are declined.
bool is_printer_not_ready(int error_number) {
  return error_number == console::error::kDeviceTimeout ||
         error_number == console::error::kDeviceFault ||
         error_number == console::error::kOutOfPaper;
}

}  // namespace

console::Resolution device_error_recovery(console::TextConsole& console,
                                          const console::DeviceError& error) {
  // Checked before any output, so that an unrelated error does not show the printer message.
  if (!is_printer_not_ready(error.number)) return console::Resolution::Declined;
  // The answer is not used: the Enter is the confirmation.
  const std::array<console::FieldType, 1> fields{console::FieldType::Text};
  console::input_fields(console, kDeviceNotReadyPrompt, console::QuestionMark::No,
                        console::LineEnd::NewLine, fields);
  return console::Resolution::Resolved;
}

}  // namespace kavel
