#include "quorvel/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "posix/write_all.h"

namespace quorvel {
namespace {

WriteResult failed(int error) { return {WriteOutcome::Failed, std::strerror(error)}; }

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Closes fd whatever happened; the first failure is the one reported.
WriteResult close_file(int fd, bool written, int error) {
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return failed(error);
  return {};
}

// Every byte on the disk before the file is closed.
WriteResult finish(int fd, bool written, int error) {
  if (written && ::fsync(fd) != 0 && errno != EINVAL) {
    written = false;
    error = errno;
  }
  return close_file(fd, written, error);
}

// Devices and pipes cannot be replaced by renaming; they get the bytes directly.
WriteResult write_to_device(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  const bool written = posix::write_all(fd, bytes) == posix::WriteEnd::Complete;
  // Devices need not take fsync; a terminal or a pipe rejects it.
  return close_file(fd, written, errno);
}

// A folder we may not add to can still hold a file we may overwrite. Its old bytes go only
// once the room for the new ones is taken, so that a full disk leaves it as it was.
WriteResult overwrite_in_place(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  auto size = static_cast<off_t>(bytes.size());
  if (size > 0) {
    if (int error = ::posix_fallocate(fd, 0, size); error != 0) {
      ::close(fd);
      return failed(error);
    }
  }
  bool written =
      posix::write_all(fd, bytes) == posix::WriteEnd::Complete && ::ftruncate(fd, size) == 0;
  return finish(fd, written, errno);
}

// Owner and group as far as we may set them: root may give the file back to its owner, a
// user only to a group of their own. Before the mode, which a change of owner would cut.
void keep_owner_and_group(int fd, const struct stat& existing) {
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
    return;  // neither is ours to give: the file keeps the writer's owner and group
  }
}

}  // namespace

WriteResult replace_file(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ignored))) {
    fs::path resolved = fs::weakly_canonical(target, ignored);
    if (!ignored) target = resolved;
  }
  struct stat existing {};
  bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) return failed(EISDIR);
    return write_to_device(target.string(), bytes);
  }

  fs::path directory = target.parent_path();
  std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    if (exists) return overwrite_in_place(target.string(), bytes);
    return failed(errno);
  }
  if (exists) keep_owner_and_group(fd, existing);
  mode_t mode = exists ? static_cast<mode_t>(existing.st_mode & 07777) : new_file_mode();
  bool written =
      ::fchmod(fd, mode) == 0 && posix::write_all(fd, bytes) == posix::WriteEnd::Complete;
  WriteResult result = finish(fd, written, errno);
  if (result.outcome == WriteOutcome::Written && ::rename(pattern.c_str(), target.c_str()) != 0)
    result = failed(errno);
  if (result.outcome == WriteOutcome::Failed) ::unlink(pattern.c_str());
  return result;
}

}  // namespace quorvel
