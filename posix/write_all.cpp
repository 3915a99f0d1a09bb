// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace posix {

// Keeps calling write() on the part not yet taken: if four of ten bytes went out, the next turn
// offers six. An empty view succeeds without a call.
WriteEnd write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return WriteEnd::Failed;
    if (written == 0) {
      errno = EIO;
      return WriteEnd::Failed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteEnd::Complete;
}

}  // namespace posix
