// SPDX-License-Identifier: GPL-2.0-or-later
// A file that is only a step on the way to another name: made as mkostemp(3) makes it, and
// gone again unless it was renamed, also when a signal ends the process meanwhile. The
// handler only removes the file and raises the signal again with its default action, so the
// exit status still tells what happened. Only signals whose action is the default one and
// ends the process are caught: an ignored signal (nohup) stays ignored, a handled one stays
// its owner's. SIGKILL cannot be caught. Only one at a time.
#pragma once

#include <string>

namespace posix {

class TemporaryFile {
 public:
  // `pattern` ends in "XXXXXX"; fd() < 0 and error() tell a failure to make the file.
  explicit TemporaryFile(std::string pattern);
  ~TemporaryFile();  // removes the file unless renamed; the handlers before it come back
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }  // open for writing; the caller closes it
  int error() const { return error_; }
  const std::string& name() const { return name_; }

  // 0 once the file has the new name, else the reason; a refused rename leaves it to go.
  int rename_to(const std::string& path);
  void remove();

 private:
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  bool named_ = false;  // a file of name_ is ours to remove
};

}  // namespace posix
