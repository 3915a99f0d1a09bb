// SPDX-License-Identifier: GPL-2.0-or-later
// Every byte to a file descriptor, or a clear failure: short writes are continued and
// interrupted ones retried. On failure errno tells why (a write that takes nothing counts
// as EIO). Async-signal-safe: it calls nothing but write().
#pragma once

#include <string_view>

namespace posix {

enum class WriteEnd { Complete, Failed };

WriteEnd write_all(int fd, std::string_view bytes);

}  // namespace posix
