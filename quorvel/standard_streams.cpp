// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "posix/write_all.h"

namespace quorvel {

void occupy_closed_standard_descriptors() {
  // Input that cannot be read, output that cannot be written.
  constexpr int kRefusing[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", kRefusing[fd]);
    // Descriptors are handed out lowest first, so `opened` is fd itself.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() { drain(); }

bool DescriptorOutput::drain() {
  std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (error_ != 0) return false;  // nothing more once a write failed
  if (posix::write_all(fd_, pending) == posix::WriteEnd::Failed) {
    error_ = errno;
    return false;
  }
  return true;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorOutput::sync() { return drain() ? 0 : -1; }

}  // namespace quorvel
