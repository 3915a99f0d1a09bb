// Replacing a file's whole content so that a failure leaves the older file as it was: the
// bytes go into a fresh file beside it, which is renamed over it once every byte is on disk,
// with the older file's mode and, where the process may set them, its owner and group. In
// a folder that takes no new file the older file is overwritten, but only once the room for
// the new bytes is taken. A link is followed to the file it names; devices and pipes get
// the bytes directly. A failed replacement leaves no file of its own behind.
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
