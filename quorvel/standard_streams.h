// SPDX-License-Identifier: GPL-2.0-or-later
// quorvel's own ends of the standard streams. Output goes to a descriptor through a buffer
// that remembers the first failed write and why, so that a lost message is never silent.
// A standard descriptor found closed at the start is occupied by one that refuses its
// direction, so that it stays closed in effect and no file opened later takes its number
// (a chart file on descriptor 1 would receive the dialogue).
#pragma once

#include <array>
#include <streambuf>

namespace quorvel {

void occupy_closed_standard_descriptors();

class DescriptorOutput final : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // errno of the first failed write; 0 while every write went through.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  int error_ = 0;
  std::array<char, 4096> buffer_{};
};

}  // namespace quorvel
