// SPDX-License-Identifier: GPL-2.0-or-later
// Numbered errors of the console layer and the way a program ends early.
// DeviceError never crosses program logic: the console's handler resolves it (the failed
// operation runs again from its start) or fatal_stop ends the program. ProgramExit is how
// an ending program unwinds to run_program; program code never catches it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace console {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// The message of an error number; "Unprintable error" for a number without one.
std::string_view error_message(int number);

struct DeviceError {
  int number = 0;
  std::string_view message() const { return error_message(number); }
};

// Thrown by fatal_stop, *Break* and a normal end; caught by run_program only.
struct ProgramExit {
  explicit ProgramExit(int exit_status, std::string exit_note = {})
      : status(exit_status), note(std::move(exit_note)) {}

  int status = 0;
  // A line for standard error once the terminal or the window is given back, after the
  // program's name; empty for none. run_program drops it: only the wirings write it.
  std::string note;
};

}  // namespace console
