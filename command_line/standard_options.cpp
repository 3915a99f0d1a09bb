#include "command_line/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line/version.h"
#include "posix/write_all.h"

namespace command_line {
namespace {

constexpr std::string_view kHelpOption = "help";
constexpr std::string_view kVersionOption = "version";

// An argument as it is quoted in a complaint: control characters are escaped, so that the
// complaint stays one line and sends nothing to the terminal.
std::string quoted(std::string_view argument) {
  std::string text = "'";
  for (char c : argument) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      text += escape;
    } else {
      text += c;
    }
  }
  return text + "'";
}

Verdict refusal(std::string complaint) { return {Action::Refuse, std::move(complaint)}; }

Verdict read_long_option(std::string_view argument) {
  std::string_view body = argument.substr(2);
  std::size_t equals = body.find('=');
  std::string_view name = body.substr(0, equals);
  std::string_view full_name;
  Action action = Action::Run;
  if (!name.empty() && kHelpOption.starts_with(name)) {
    full_name = kHelpOption;
    action = Action::ShowHelp;
  } else if (!name.empty() && kVersionOption.starts_with(name)) {
    full_name = kVersionOption;
    action = Action::ShowVersion;
  } else {
    return refusal("unrecognized option " + quoted(argument));
  }
  if (equals != std::string_view::npos) {
    return refusal("option '--" + std::string(full_name) + "' doesn't allow an argument");
  }
  return {action, {}};
}

}  // namespace

Verdict read_arguments(std::span<const std::string_view> arguments) {
  std::optional<std::string_view> first_operand;
  bool options_ended = false;
  for (std::string_view argument : arguments) {
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (!first_operand) first_operand = argument;
    } else if (argument[1] == '-') {
      return read_long_option(argument);
    } else {
      // None of the programs has a short option.
      return refusal("invalid option -- " + quoted(argument.substr(1, 1)));
    }
  }
  if (first_operand) return refusal("extra operand " + quoted(*first_operand));
  return {};
}

std::string help_text(const Program& program) {
  std::string text = "Usage: " + std::string(program.name) + " [OPTION]\n";
  text += program.summary;
  text +=
      "\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n";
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
  text += kLicenceLine;
  text += "\n";
  return text;
}

std::string refusal_text(const Program& program, const Verdict& verdict) {
  std::string name(program.name);
  return name + ": " + verdict.complaint + "\nTry '" + name + " --help' for more information.\n";
}

std::optional<int> answer_standard_options(std::span<const std::string_view> arguments,
                                           const Program& program, Descriptors descriptors) {
  Verdict verdict = read_arguments(arguments);
  std::string answer;
  switch (verdict.action) {
    case Action::Run: return std::nullopt;
    case Action::Refuse:
      posix::write_all(descriptors.err, refusal_text(program, verdict));
      return kStatusMisuse;
    case Action::ShowHelp: answer = help_text(program); break;
    case Action::ShowVersion: answer = version_text(program); break;
  }
  if (posix::write_all(descriptors.out, answer) == posix::WriteEnd::Failed) {
    std::string report =
        std::string(program.name) + ": write error: " + std::strerror(errno) + "\n";
    posix::write_all(descriptors.err, report);
    return kStatusWriteError;
  }
  return kStatusAnswered;
}

std::optional<int> answer_standard_options(int argc, const char* const* argv,
                                           const Program& program) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return answer_standard_options(arguments, program);
}

}  // namespace command_line
