// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/system/system_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "console/errors.h"
#include "console/output_channel.h"
#include "console/platform/system/file_device.h"

namespace console {

// Serves files, devices and the date from the operating system. The class mostly passes calls on
// to free functions in `machine`, which need no object; what it keeps is the printer opener and
// the break probe. open_device chooses by name: a printer name goes to the opener together with
// the probe, any other name to a plain file opened for writing. Failures leave as DeviceError,
// except that an unknown current folder comes back as an empty string.
SystemMachine::SystemMachine(PrinterOpener open_printer, BreakProbe break_typed)
    : open_printer_(std::move(open_printer)), break_typed_(std::move(break_typed)) {}

CalendarDate SystemMachine::today() { return machine::today(); }

std::vector<std::uint8_t> SystemMachine::read_file(std::string_view name, std::size_t most_bytes) {
  return machine::read_file(name, most_bytes);
}

std::string SystemMachine::current_folder() {
  std::error_code failure;
  std::filesystem::path folder = std::filesystem::current_path(failure);
  if (failure) return {};  // removed while the program ran, or out of reach
  return folder.string();
}

std::unique_ptr<Device> SystemMachine::open_device(std::string_view name) {
  if (is_printer_name(name)) {
    // A printer name never falls through to the file branch, so no file called LPT1 is created
    // when there is no opener.
    if (!open_printer_) throw DeviceError{error::kDeviceUnavailable};
    return open_printer_(break_typed_);
  }
  return devices::open_file_device(name);
}

bool is_printer_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kPrinters{"LPT1", "LPT2", "LPT3"};
  return std::any_of(kPrinters.begin(), kPrinters.end(), [&](std::string_view printer) {
    return same_name_ignoring_case(name, printer);
  });
}

namespace machine {
namespace {

int read_error_number(int error_code) {
  switch (error_code) {
    // Differs from the mapping for writes, where the same errno means that the path was not found.
    case ENOENT: return error::kFileNotFound;
    case EISDIR:
    case EACCES: return error::kPathFileAccessError;
    default: return devices::device_error_number(error_code);
  }
}

}  // namespace

std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) {
  // A name with a NUL in it would silently open a shorter one.
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw DeviceError{error::kBadFileName};
  const std::string path(name);
  // Not blocking: opening a FIFO would wait for a writer, and a device for whatever it waits
  // for. On a plain file the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw DeviceError{read_error_number(errno)};
  struct stat facts {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that is
  // read even if the name is replaced meanwhile.
  if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    ::close(fd);
    throw DeviceError{error::kPathFileAccessError};
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  while (bytes.size() < most_bytes) {
    // Never asks for more than is still wanted: for 100000 bytes the first read asks for 65536,
    // and after a full one the next asks for 34464.
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most_bytes - bytes.size()));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int failure = errno;
      ::close(fd);
      throw DeviceError{read_error_number(failure)};
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

CalendarDate today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so 90 and 2 become March 1990.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace machine
}  // namespace console
