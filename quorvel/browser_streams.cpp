// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/browser_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel {

// Carries text between the dialogue's streams and the page, and reads chart files whole. When the
// last line is used up, underflow asks for another and adds the newline, so even an empty line
// yields a character and no end of file is reported. Output gathers in a buffer that drain hands
// over when it is full, flushed or destroyed.
PageLineInput::int_type PageLineInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  line_ = next_line_();
  line_ += '\n';
  setg(line_.data(), line_.data(), line_.data() + line_.size());
  return traits_type::to_int_type(*gptr());
}

PageOutput::PageOutput(Write write) : write_(std::move(write)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

PageOutput::~PageOutput() { drain(); }

void PageOutput::drain() {
  std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Resetting the pointers leaves the bytes alone, so pending still views them.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!pending.empty()) write_(pending);
}

PageOutput::int_type PageOutput::overflow(int_type c) {
  drain();
  // The buffer has just been emptied, so the character that did not fit has room now.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int PageOutput::sync() {
  drain();
  return 0;
}

std::optional<std::string> file_bytes(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // close() may change errno, and callers read the reason from it.
      int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

PrintResult PagePrinter::print_chart(const std::string& file_name) {
  std::optional<std::string> text = file_bytes(file_name);
  if (!text) return {PrintOutcome::Failed, std::strerror(errno)};
  show_(file_name, *text);
  return {};
}

}  // namespace quorvel
