// SPDX-License-Identifier: GPL-2.0-or-later
// quorvel's ends in a browser tab: the page's line terminal stands in for the standard
// streams, its key for the print question, its print view for the print command. Each is
// given the page's calls as functions, so that the dialogue runs the same over them here
// as in the tab.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "quorvel/keys.h"
#include "quorvel/printing.h"

namespace quorvel {

// Input a line at a time: the page is asked for the next line (without its line end) only
// when the dialogue reads past the one before, so nothing is read ahead of a question.
class PageLineInput final : public std::streambuf {
 public:
  using NextLine = std::function<std::string()>;
  explicit PageLineInput(NextLine next_line) : next_line_(std::move(next_line)) {}

 protected:
  int_type underflow() override;

 private:
  NextLine next_line_;
  std::string line_;
};

// Output collected and handed to the page on each flush (every prompt is flushed).
class PageOutput final : public std::streambuf {
 public:
  using Write = std::function<void(std::string_view text)>;
  explicit PageOutput(Write write);
  ~PageOutput() override;
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void drain();

  Write write_;
  std::array<char, 4096> buffer_{};
};

// The print question's key from the page: one key, no Enter.
class PageKeyReader final : public KeyReader {
 public:
  using NextKey = std::function<char()>;
  explicit PageKeyReader(NextKey next_key) : next_key_(std::move(next_key)) {}
  std::optional<char> read_key() override { return next_key_(); }

 private:
  NextKey next_key_;
};

// The whole of a file, or nothing (with errno) when it cannot be read.
std::optional<std::string> file_bytes(const std::string& name);

// "print": the chart file's text shown as the page's print view, under the file's name.
class PagePrinter final : public Printer {
 public:
  using ShowPrintView = std::function<void(const std::string& title, const std::string& text)>;
  explicit PagePrinter(ShowPrintView show) : show_(std::move(show)) {}
  PrintResult print_chart(const std::string& file_name) override;

 private:
  ShowPrintView show_;
};

}  // namespace quorvel
