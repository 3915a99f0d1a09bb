// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "posix/temporary_file.h"
#include "posix/write_all.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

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

// The older file, open on fd, gets the new bytes where no new file can take its place. Its old
// bytes go only once the room for the new ones is taken, so that a full disk leaves it as it
// was.
WriteResult overwrite_in_place(int fd, std::string_view bytes) {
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

// As the kernel counts them (MAXSYMLINKS).
constexpr int kLinkLimit = 40;

struct Resolved {
  fs::path path;
  int error = 0;
};

// The file that a path names once every link is followed; a link to a file that is not
// there yet names the place where it is to be made.
Resolved follow_links(fs::path path) {
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path};
    if (hops == kLinkLimit) return {path, ELOOP};
    std::error_code error;
    fs::path next = fs::read_symlink(path, error);
    if (error) return {path, error.value()};
    // Relative to the link's own folder, which the kernel finds as it finds the link.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

fs::path pattern_beside(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".XXXXXX");
}

// Every byte into the fresh file, which is then closed.
WriteResult fill(const posix::TemporaryFile& fresh, mode_t mode, std::string_view bytes) {
  bool written = ::fchmod(fresh.fd(), mode) == 0 &&
                 posix::write_all(fresh.fd(), bytes) == posix::WriteEnd::Complete;
  return finish(fresh.fd(), written, errno);
}

WriteResult make_new_file(const fs::path& target, std::string_view bytes) {
  posix::TemporaryFile fresh(pattern_beside(target));
  if (fresh.fd() < 0) return failed(fresh.error());
  WriteResult result = fill(fresh, new_file_mode(), bytes);
  if (result.outcome == WriteOutcome::Failed) return result;
  if (int error = fresh.rename_to(target); error != 0) return failed(error);
  return result;
}

// The older file's place taken by a fresh one, or nothing where a fresh file cannot take it
// as the older one has it. The owner and group must stay: root may give the file back to
// anyone, a user keeps a file of their own in a group of their own. They are set before the
// mode, which a change of owner would cut.
std::optional<WriteResult> replace_beside(const fs::path& target, const struct stat& existing,
                                          std::string_view bytes) {
  posix::TemporaryFile fresh(pattern_beside(target));
  if (fresh.fd() < 0) return std::nullopt;  // the folder takes no new file
  if (::fchown(fresh.fd(), existing.st_uid, existing.st_gid) != 0) {
    ::close(fresh.fd());
    return std::nullopt;
  }
  WriteResult result = fill(fresh, static_cast<mode_t>(existing.st_mode & 07777), bytes);
  if (result.outcome == WriteOutcome::Failed) return result;
  // A sticky folder keeps another user's file from being renamed over, and a file mounted
  // in place cannot be renamed over either.
  if (fresh.rename_to(target) != 0) return std::nullopt;
  return result;
}

WriteResult replace_existing(const fs::path& target, const struct stat& existing,
                             std::string_view bytes) {
  // Opening the file for writing tells whether it is the user's to change at all, as the
  // shell would find out; a refusal leaves it as it is. The open file is the way in place.
  int older = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (older < 0) return failed(errno);
  if (std::optional<WriteResult> replaced = replace_beside(target, existing, bytes)) {
    ::close(older);
    return *replaced;
  }
  // The fresh file is gone by now, its room free for the bytes in place.
  return overwrite_in_place(older, bytes);
}

}  // namespace

WriteResult replace_file(const std::string& path, std::string_view bytes) {
  Resolved target = follow_links(path);
  if (target.error != 0) return failed(target.error);
  struct stat existing {};
  if (::stat(target.path.c_str(), &existing) != 0) return make_new_file(target.path, bytes);
  if (S_ISDIR(existing.st_mode)) return failed(EISDIR);
  if (!S_ISREG(existing.st_mode)) return write_to_device(target.path.string(), bytes);
  return replace_existing(target.path, existing, bytes);
}

}  // namespace quorvel
