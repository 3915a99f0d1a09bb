// SPDX-License-Identifier: GPL-2.0-or-later
// The answer to the print question: one key. On a terminal it is taken without Enter, also
// after Ctrl+Z and `fg`, the terminal's own mode given back afterwards, also when a signal
// ends the program meanwhile. Elsewhere it is the next byte of the input.
#pragma once

#include <istream>
#include <optional>

namespace quorvel {

class KeyReader {
 public:
  virtual ~KeyReader() = default;
  // Nothing at the end of the input.
  virtual std::optional<char> read_key() = 0;
};

class StreamKeyReader final : public KeyReader {
 public:
  explicit StreamKeyReader(std::istream& in) : in_(in) {}
  std::optional<char> read_key() override;

 private:
  std::istream& in_;
};

class TerminalKeyReader final : public KeyReader {
 public:
  explicit TerminalKeyReader(int fd) : fd_(fd) {}
  std::optional<char> read_key() override;

 private:
  int fd_;
};

}  // namespace quorvel
