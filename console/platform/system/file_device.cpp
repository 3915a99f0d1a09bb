// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/system/file_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/errors.h"

namespace console::devices {
namespace {

// Writes bytes straight to a file descriptor, with no buffer of its own, and turns failures into
// console error numbers. The device owns the descriptor it is given; close() sets fd_ to -1, after
// which a write throws and another close does nothing. The destructor closes a descriptor that is
// still open but drops any failure, so a caller that must know of one has to call close() itself.
class FileDevice final : public Device {
 public:
  explicit FileDevice(int fd) : fd_(fd) {}
  ~FileDevice() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDevice(const FileDevice&) = delete;
  FileDevice& operator=(const FileDevice&) = delete;

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    if (fd_ < 0) throw DeviceError{error::kBadFileNumber};
    // Returns before the system call, because a count of 0 from that call is treated as an I/O
    // error below.
    if (bytes.empty()) return 0;
    for (;;) {
      const ssize_t taken = ::write(fd_, bytes.data(), bytes.size());
      if (taken > 0) return static_cast<std::size_t>(taken);
      if (taken < 0 && errno == EINTR) continue;
      throw DeviceError{taken == 0 ? error::kDeviceIoError : device_error_number(errno)};
    }
  }

  void close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before the descriptor is closed, so that a throw below cannot lead the destructor to
    // close the same number again.
    fd_ = -1;
    // A failed close can mean the last bytes never reached the disk (NFS, full disk).
    if (::close(fd) != 0 && errno != EINTR) throw DeviceError{device_error_number(errno)};
  }

 private:
  int fd_;
};

}  // namespace

int device_error_number(int error_code) {
  switch (error_code) {
    case EACCES:
    case EPERM:
    case EROFS: return error::kPermissionDenied;
    case ENOENT:
    case ENOTDIR: return error::kPathNotFound;
    case ENOSPC:
    case EDQUOT: return error::kDiskFull;
    case ENAMETOOLONG: return error::kBadFileName;
    default: return error::kDeviceIoError;
  }
}

std::unique_ptr<Device> open_file_device(std::string_view name) {
  // A name with a NUL in it would silently open a shorter one.
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw DeviceError{error::kBadFileName};
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw DeviceError{device_error_number(errno)};
  return std::make_unique<FileDevice>(fd);
}

}  // namespace console::devices
