// SPDX-License-Identifier: GPL-2.0-or-later
// Replacing a file's whole content so that a failure leaves the older file as it was: the
// bytes go into a fresh file beside it, which is renamed over it once every byte is on disk,
// with the older file's mode, owner and group. A file the process may not write is refused
// as writing it directly would be. Where the folder takes no new file, the owner and group
// cannot be kept or the rename is refused (another user's file in a sticky folder), the
// older file is overwritten, but only once the room for the new bytes is taken. A link is
// followed to the file it names, which is made if it is not there yet; devices and pipes
// get the bytes directly. Neither a failure nor a signal that ends the process leaves a
// file of its own behind.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

enum class WriteOutcome { Written, Failed };

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Written;
  std::string reason;  // empty when written
};

WriteResult replace_file(const std::string& path, std::string_view bytes);

}  // namespace quorvel
