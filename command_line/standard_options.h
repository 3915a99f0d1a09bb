// SPDX-License-Identifier: GPL-2.0-or-later
// The options every program answers before it sets anything up: --help and --version as GNU
// programs give them, the program's own flags (if it has any), and a two-line complaint with
// status 2 for any other argument. A program started without arguments runs as it always
// has. Needs nothing but the C library, so that no terminal and no display is touched before
// the answer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// A long option of the program's own, a flag without an argument.
struct Option {
  std::string_view name;  // as typed after "--": "terminal"
  std::string_view help;  // one line in the help, beside the name
};

// What a program tells about itself in its help.
struct Program {
  std::string_view name;                 // as it is typed, and as its messages begin: "kavel"
  std::string_view summary;              // what it does, a few lines each ended by '\n'
  std::string_view notes;                // after the options (the files it reads), or empty
  std::span<const Option> options = {};  // its own, listed before --help and --version
};

enum class Action { Run, ShowHelp, ShowVersion, Refuse };

struct Verdict {
  Action action = Action::Run;
  std::string complaint;  // Refuse only, without the program's name: "extra operand 'x'"

  bool operator==(const Verdict&) const = default;
};

// What the program is to do, and to run with.
struct Reading {
  Verdict verdict;
  std::vector<std::string_view> given;  // Run only: its own options, by full name, in order

  bool operator==(const Reading&) const = default;
};

// Read as getopt_long would with the two long options, the program's own and no operands:
// options are looked at before operands, the first --help or --version wins, and a long
// option may be cut to any beginning that names it alone ("--vers"), or that is its whole
// name. "--" ends the options.
Reading read_options(std::span<const std::string_view> arguments, std::span<const Option> options);
// The same for a program without options of its own.
Verdict read_arguments(std::span<const std::string_view> arguments);

std::string help_text(const Program& program);
std::string version_text(const Program& program);
std::string refusal_text(const Program& program, const Verdict& verdict);

inline constexpr int kStatusAnswered = 0;
inline constexpr int kStatusWriteError = 1;
inline constexpr int kStatusMisuse = 2;

struct Descriptors {
  int out = 1;
  int err = 2;
};

// The status to end with at once, or nothing when the program is to run. A help or version
// that cannot be written is reported on `err` ("kavel: write error: ...") with status 1.
std::optional<int> answer_standard_options(std::span<const std::string_view> arguments,
                                           const Program& program, Descriptors descriptors = {});
std::optional<int> answer_standard_options(int argc, const char* const* argv,
                                           const Program& program);

// For a program with options of its own: the status to end with at once as above, or the
// options it was given to run with.
struct Answer {
  std::optional<int> status;
  std::vector<std::string_view> given;
};
Answer answer_options(std::span<const std::string_view> arguments, const Program& program,
                      Descriptors descriptors = {});
Answer answer_options(int argc, const char* const* argv, const Program& program);

}  // namespace command_line
