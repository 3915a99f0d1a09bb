// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line/standard_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "command_line/version.h"
#include "posix/write_all.h"

namespace command_line {
namespace {

constexpr std::string_view kHelpOption = "help";
constexpr std::string_view kVersionOption = "version";

std::string escaped(unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  return escape;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the well-formed UTF-8 character at the start of `text` has (1 for ASCII),
// or 0 where none begins there.
std::size_t utf8_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lowest = 0x80;  // of the second byte, so that no form is overlong
  unsigned char highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lowest = 0xA0;
    if (lead == 0xED) highest = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lowest = 0x90;
    if (lead == 0xF4) highest = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < lowest || second > highest) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

// An argument as it is quoted in a complaint: control characters are escaped, so that the
// complaint stays one line and sends nothing to the terminal. The C1 ones count as well,
// both as single bytes (an 8-bit terminal acts on them) and as U+0080 to U+009F (a UTF-8
// one does); any other character, in UTF-8, is shown as it is.
std::string quoted(std::string_view argument) {
  std::string text = "'";
  while (!argument.empty()) {
    const auto byte = static_cast<unsigned char>(argument[0]);
    const std::size_t length = utf8_length(argument);
    if (byte == '\n') {
      text += "\\n";
    } else if (byte == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f)) {
      text += escaped(byte);
    } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(argument[1]) <= 0x9F) {
      text += escaped(byte) + escaped(static_cast<unsigned char>(argument[1]));
    } else if (length > 1) {
      text += argument.substr(0, length);
    } else {
      text += argument[0];
    }
    argument.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return text + "'";
}

Reading refusal(std::string complaint) { return {{Action::Refuse, std::move(complaint)}, {}}; }

// A long option as getopt_long's table holds it: the program's own first, as the help
// lists them, so an ambiguous beginning names the possibilities in that order.
struct LongOption {
  std::string_view name;
  Action action;  // Run for the program's own
};

std::vector<LongOption> long_options(std::span<const Option> options) {
  std::vector<LongOption> table;
  for (const Option& option : options) table.push_back({option.name, Action::Run});
  table.push_back({kHelpOption, Action::ShowHelp});
  table.push_back({kVersionOption, Action::ShowVersion});
  return table;
}

// The option named by `argument`, or the complaint about it.
std::variant<LongOption, std::string> read_long_option(std::string_view argument,
                                                       const std::vector<LongOption>& table) {
  // The caller has already dealt with a bare "--", so at least one character follows the dashes.
  std::string_view body = argument.substr(2);
  std::size_t equals = body.find('=');
  // Without '=' the position is npos and the whole body is the name; "version=2" gives "version".
  std::string_view name = body.substr(0, equals);
  std::vector<LongOption> named;
  for (const LongOption& option : table) {
    // An exact name throws out the longer ones gathered so far and ends the search. Otherwise an
    // option "term" beside "terminal" could never be chosen.
    if (option.name == name) {
      named = {option};
      break;
    }
    // An empty name, as in "--=x", begins every option; it is kept out here and ends as
    // unrecognized instead of ambiguous.
    if (!name.empty() && option.name.starts_with(name)) named.push_back(option);
  }
  if (named.empty()) return "unrecognized option " + quoted(argument);
  if (named.size() > 1) {
    std::string complaint = "option " + quoted(argument) + " is ambiguous; possibilities:";
    for (const LongOption& option : named) complaint += " '--" + std::string(option.name) + "'";
    return complaint;
  }
  // Checked once the option is settled, so the complaint has the full name even when "--vers=1"
  // was typed.
  if (equals != std::string_view::npos) {
    return "option '--" + std::string(named.front().name) + "' doesn't allow an argument";
  }
  return named.front();
}

}  // namespace

// One pass from left to right, in which the first bad option, --help or --version decides at once:
// "--bad --help" is refused, "--help --bad" shows the help. A flag given twice is listed twice.
Reading read_options(std::span<const std::string_view> arguments, std::span<const Option> options) {
  const std::vector<LongOption> table = long_options(options);
  std::vector<std::string_view> given;
  std::optional<std::string_view> first_operand;
  bool options_ended = false;
  for (std::string_view argument : arguments) {
    // Only the first "--" is swallowed; a second one counts as an operand.
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (options_ended || argument.size() < 2 || argument[0] != '-') {
      // An empty argument and a lone "-" land here too, which makes argument[1] valid in the
      // branches below. The operand is only remembered, since a later option may still decide.
      if (!first_operand) first_operand = argument;
    } else if (argument[1] == '-') {
      auto option = read_long_option(argument, table);
      if (auto* complaint = std::get_if<std::string>(&option)) return refusal(*complaint);
      const LongOption& named = std::get<LongOption>(option);
      // Flags collected before this point are dropped, as they matter only to a run.
      if (named.action != Action::Run) return {{named.action, {}}, {}};
      // The name from the table, not the typed one, so callers can compare with full names after
      // "--term".
      given.push_back(named.name);
    } else {
      // None of the programs has a short option.
      return refusal("invalid option -- " + quoted(argument.substr(1, 1)));
    }
  }
  if (first_operand) return refusal("extra operand " + quoted(*first_operand));
  return {{Action::Run, {}}, std::move(given)};
}

Verdict read_arguments(std::span<const std::string_view> arguments) {
  return read_options(arguments, {}).verdict;
}

std::string help_text(const Program& program) {
  std::string text = "Usage: " + std::string(program.name) + " [OPTION]\n";
  text += program.summary;
  text += "\n";
  std::vector<Option> listed(program.options.begin(), program.options.end());
  listed.push_back({kHelpOption, "display this help and exit"});
  listed.push_back({kVersionOption, "output version information and exit"});
  // One column for every description, however long the program's own names are.
  std::size_t width = 0;
  for (const Option& option : listed) width = std::max(width, option.name.size());
  for (const Option& option : listed) {
    text += "      --" + std::string(option.name);
    text += std::string(width - option.name.size() + 2, ' ');
    text += option.help;
    text += "\n";
  }
  if (!program.notes.empty()) {
    text += "\n";
    text += program.notes;
  }
  text += "\nFull documentation: man " + std::string(program.name) + "\n";
  return text;
}

std::string version_text(const Program& program) {
  std::string text = std::string(program.name) + " (" + std::string(kPackageName) + ") ";
  text += kPackageVersion;
  text += "\n";
  text += kCopyrightLine;
  text += "\n";
  text += kLicenceLines;
  text += "\n";
  return text;
}

std::string refusal_text(const Program& program, const Verdict& verdict) {
  std::string name(program.name);
  return name + ": " + verdict.complaint + "\nTry '" + name + " --help' for more information.\n";
}

Answer answer_options(std::span<const std::string_view> arguments, const Program& program,
                      Descriptors descriptors) {
  Reading reading = read_options(arguments, program.options);
  const Verdict& verdict = reading.verdict;
  std::string answer;
  switch (verdict.action) {
    // An empty status tells the caller to go on. Moving the flags out leaves the verdict, another
    // member of the same reading, untouched.
    case Action::Run: return {std::nullopt, std::move(reading.given)};
    case Action::Refuse:
      // The result is not looked at: a complaint that cannot be written has no other place to go,
      // and the status is misuse either way.
      posix::write_all(descriptors.err, refusal_text(program, verdict));
      return {kStatusMisuse, {}};
    case Action::ShowHelp: answer = help_text(program); break;
    case Action::ShowVersion: answer = version_text(program); break;
  }
  if (posix::write_all(descriptors.out, answer) == posix::WriteEnd::Failed) {
    // The error text is built before the second write, which could change errno.
    std::string report =
        std::string(program.name) + ": write error: " + std::strerror(errno) + "\n";
    posix::write_all(descriptors.err, report);
    return {kStatusWriteError, {}};
  }
  return {kStatusAnswered, {}};
}

Answer answer_options(int argc, const char* const* argv, const Program& program) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to pass over the program's name; the views point into argv and copy nothing.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return answer_options(arguments, program);
}

std::optional<int> answer_standard_options(std::span<const std::string_view> arguments,
                                           const Program& program, Descriptors descriptors) {
  // The flags given are dropped here, so a program that needs them calls answer_options itself.
  return answer_options(arguments, program, descriptors).status;
}

std::optional<int> answer_standard_options(int argc, const char* const* argv,
                                           const Program& program) {
  return answer_options(argc, argv, program).status;
}

}  // namespace command_line
