#include "console/platform/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include "console/errors.h"
#include "console/platform/file_device.h"
#include "console/platform/printer.h"

namespace console::machine {

std::unique_ptr<Device> open_device(std::string_view name, BreakProbe break_typed) {
  if (is_printer_name(name)) return open_printer(std::move(break_typed));
  return devices::open_file_device(name);
}

namespace {

// Reading tells a missing file and a refused one apart from the write-side numbers: ENOENT would
// be kPathNotFound and EACCES kPermissionDenied in the shared table, which still handles the rest.
int read_error_number(int error_code) {
  switch (error_code) {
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
  // Checked on the open descriptor rather than the name, so the file tested is the one read.
  // Directories, FIFOs and devices are turned away here.
  if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    ::close(fd);
    throw DeviceError{error::kPathFileAccessError};
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  // A longer file is cut at most_bytes without an error. With a limit of 70000, a first full read
  // takes 65536 bytes and the next asks for at most 4464.
  while (bytes.size() < most_bytes) {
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
  // The C library counts years from 1900 and months from 0, so 125 and 0 become January 2025.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace console::machine
