// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line/standard_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kavel/help.h"
#include "morav/help.h"
#include "quorvel/help.h"

namespace command_line {
namespace {

// Checks the handling of command lines at three levels. read_arguments and read_options are
// compared by the verdict they return, help_text, version_text and refusal_text by the text they
// build, and answer_standard_options and answer_options by their status and by what arrives on two
// pipes. Most wording is tested on sample programs defined here, so that it can be compared word
// for word; the real programs are held to the general layout. The tables state the whole
// complaint, so a change of wording in the code has to be made here too.
constexpr Program kSample{.name = "sample", .summary = "Does a sample thing.\n", .notes = ""};

// The views point at string literals, which last as long as the process, so the rows can be copied
// freely.
struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  Verdict verdict;
};

class ReadArguments : public testing::TestWithParam<ArgumentsCase> {};

// read_arguments takes the arguments without the program's name and returns its decision as a
// value, so nothing needs to be captured here.
TEST_P(ReadArguments, GivesTheActionGetoptLongWould) {
  const ArgumentsCase& given = GetParam();
  EXPECT_EQ(read_arguments(given.arguments), given.verdict);
}

// The first option that decides wins: "--version --bogus" shows the version, but "--bogus --help"
// is refused. An operand is refused only when no option decides, so "chart.BIO --help" still shows
// the help. A prefix that fits one name is enough ("--h"), while a longer word ("--helpful") is
// unknown. After "--" everything is an operand, a second "--" included. The complaint about an
// argument gives the full name: "--ver=" is reported as '--version'. The later rows require
// control bytes to come back as visible escapes.
INSTANTIATE_TEST_SUITE_P(
    ArgumentLists, ReadArguments,
    testing::Values(
        ArgumentsCase{{}, {Action::Run, ""}}, ArgumentsCase{{"--"}, {Action::Run, ""}},
        ArgumentsCase{{"--help"}, {Action::ShowHelp, ""}},
        ArgumentsCase{{"--version"}, {Action::ShowVersion, ""}},
        ArgumentsCase{{"--h"}, {Action::ShowHelp, ""}},
        ArgumentsCase{{"--vers"}, {Action::ShowVersion, ""}},
        ArgumentsCase{{"--help", "--version"}, {Action::ShowHelp, ""}},
        ArgumentsCase{{"--version", "--bogus"}, {Action::ShowVersion, ""}},
        ArgumentsCase{{"chart.BIO", "--help"}, {Action::ShowHelp, ""}},
        ArgumentsCase{{"--bogus", "--help"}, {Action::Refuse, "unrecognized option '--bogus'"}},
        ArgumentsCase{{"--helpful"}, {Action::Refuse, "unrecognized option '--helpful'"}},
        ArgumentsCase{{"--=x"}, {Action::Refuse, "unrecognized option '--=x'"}},
        ArgumentsCase{{"---help"}, {Action::Refuse, "unrecognized option '---help'"}},
        ArgumentsCase{{"--help=yes"},
                      {Action::Refuse, "option '--help' doesn't allow an argument"}},
        ArgumentsCase{{"--ver="}, {Action::Refuse, "option '--version' doesn't allow an argument"}},
        ArgumentsCase{{"-h"}, {Action::Refuse, "invalid option -- 'h'"}},
        ArgumentsCase{{"-xyz"}, {Action::Refuse, "invalid option -- 'x'"}},
        ArgumentsCase{{"chart.BIO"}, {Action::Refuse, "extra operand 'chart.BIO'"}},
        ArgumentsCase{{"-"}, {Action::Refuse, "extra operand '-'"}},
        ArgumentsCase{{""}, {Action::Refuse, "extra operand ''"}},
        ArgumentsCase{{"one", "two"}, {Action::Refuse, "extra operand 'one'"}},
        ArgumentsCase{{"--", "--help"}, {Action::Refuse, "extra operand '--help'"}},
        ArgumentsCase{{"--", "--"}, {Action::Refuse, "extra operand '--'"}},
        ArgumentsCase{{"two\nlines\t\x1b[2J"},
                      {Action::Refuse, "extra operand 'two\\nlines\\t\\x1b[2J'"}},
        ArgumentsCase{{"--\x7f"}, {Action::Refuse, "unrecognized option '--\\x7f'"}},
        // C1 controls: as bytes for an 8-bit terminal, as U+0080..U+009F for a UTF-8 one.
        ArgumentsCase{{"--y\x9b"
                       "2J"},
                      {Action::Refuse, "unrecognized option '--y\\x9b2J'"}},
        ArgumentsCase{{"--\x80\x9f"}, {Action::Refuse, "unrecognized option '--\\x80\\x9f'"}},
        ArgumentsCase{{"--y\xc2\x9b"
                       "2J"},
                      {Action::Refuse, "unrecognized option '--y\\xc2\\x9b2J'"}},
        ArgumentsCase{{"x\xc2\x80\xc2\x9f"},
                      {Action::Refuse, "extra operand 'x\\xc2\\x80\\xc2\\x9f'"}},
        // Letters pass, those whose last byte is 80..9F too; so do bytes A0..FF alone.
        ArgumentsCase{
            {"--d\xc2\xa0t\xc3\x9f\xd0\x9f\xe2\x82\xac\xf0\x9f\x98\x80"},
            {Action::Refuse,
             "unrecognized option '--d\xc2\xa0t\xc3\x9f\xd0\x9f\xe2\x82\xac\xf0\x9f\x98\x80'"}},
        ArgumentsCase{{"--caf\xe9"}, {Action::Refuse, "unrecognized option '--caf\xe9'"}},
        // A cut or overlong sequence is no letter: its bytes 80..9F are escaped.
        ArgumentsCase{{"--\xe2\x82"}, {Action::Refuse, "unrecognized option '--\xe2\\x82'"}},
        ArgumentsCase{{"--\xe0\x82\x9b"},
                      {Action::Refuse, "unrecognized option '--\xe0\\x82\\x9b'"}},
        ArgumentsCase{{"-\x9b"}, {Action::Refuse, "invalid option -- '\\x9b'"}}));

// A program with options of its own, some beginning as --help and --version do.
constexpr Option kOwnOptions[] = {
    {.name = "terminal", .help = "show it here"},
    {.name = "window", .help = "show it there"},
    {.name = "helper", .help = "help it"},
    {.name = "verbose", .help = "say more"},
};
// helper and verbose are there to collide with the standard names: "--hel" and "--ve" each fit two
// options here, though in kSample they would fit one.
constexpr Program kSampleWithOptions{
    .name = "sample", .summary = "Does a sample thing.\n", .notes = "", .options = kOwnOptions};

using Given = std::vector<std::string_view>;

// A Reading holds the verdict and then the program's own options that were given, by name and
// without the dashes.
struct OwnOptionsCase {
  std::vector<std::string_view> arguments;
  Reading reading;
};

class ReadOwnOptions : public testing::TestWithParam<OwnOptionsCase> {};

// read_options is given the program's own options only, yet the rows expect --help and --version
// to be known beside them.
TEST_P(ReadOwnOptions, GivesThemInOrderOrTheComplaintGetoptLongWould) {
  const OwnOptionsCase& given = GetParam();
  EXPECT_EQ(read_options(given.arguments, kOwnOptions), given.reading);
}

// Options come back under their full names, in the order given and with repeats kept: "--w
// --terminal" gives window, terminal. Any verdict but Run leaves the list empty, even when a good
// option came first. An exact name beats a longer one that it begins, so "--help" is not ambiguous
// with helper, but "--hel" is. An ambiguity quotes the argument as typed, "=x" included, and lists
// the program's own options before the standard ones.
INSTANTIATE_TEST_SUITE_P(
    ArgumentLists, ReadOwnOptions,
    testing::Values(
        OwnOptionsCase{{}, {{Action::Run, ""}, {}}},
        OwnOptionsCase{{"--terminal"}, {{Action::Run, ""}, Given{"terminal"}}},
        OwnOptionsCase{{"--t"}, {{Action::Run, ""}, Given{"terminal"}}},
        OwnOptionsCase{{"--w", "--terminal"}, {{Action::Run, ""}, Given{"window", "terminal"}}},
        OwnOptionsCase{{"--window", "--window"}, {{Action::Run, ""}, Given{"window", "window"}}},
        OwnOptionsCase{{"--helper"}, {{Action::Run, ""}, Given{"helper"}}},
        OwnOptionsCase{{"--help"}, {{Action::ShowHelp, ""}, {}}},
        OwnOptionsCase{{"--vers"}, {{Action::ShowVersion, ""}, {}}},
        OwnOptionsCase{{"--terminal", "--help"}, {{Action::ShowHelp, ""}, {}}},
        OwnOptionsCase{
            {"--hel"},
            {{Action::Refuse, "option '--hel' is ambiguous; possibilities: '--helper' '--help'"},
             {}}},
        OwnOptionsCase{
            {"--v"},
            {{Action::Refuse, "option '--v' is ambiguous; possibilities: '--verbose' '--version'"},
             {}}},
        OwnOptionsCase{{"--ve=x"},
                       {{Action::Refuse,
                         "option '--ve=x' is ambiguous; possibilities: '--verbose' '--version'"},
                        {}}},
        OwnOptionsCase{{"--terminal=yes"},
                       {{Action::Refuse, "option '--terminal' doesn't allow an argument"}, {}}},
        OwnOptionsCase{{"--win="},
                       {{Action::Refuse, "option '--window' doesn't allow an argument"}, {}}},
        OwnOptionsCase{{"--terminal", "--bogus"},
                       {{Action::Refuse, "unrecognized option '--bogus'"}, {}}},
        OwnOptionsCase{{"--terminals"},
                       {{Action::Refuse, "unrecognized option '--terminals'"}, {}}},
        OwnOptionsCase{{"-t"}, {{Action::Refuse, "invalid option -- 't'"}, {}}},
        OwnOptionsCase{{"--terminal", "chart.BIO"},
                       {{Action::Refuse, "extra operand 'chart.BIO'"}, {}}},
        OwnOptionsCase{{"--", "--terminal"},
                       {{Action::Refuse, "extra operand '--terminal'"}, {}}}));

// The longest option sets the column: six spaces, the ten characters of "--terminal" and two
// spaces put each description at offset 18. In kSampleHelp, where "--version" is the longest, it
// is 17.
TEST(HelpText, ListsTheProgramsOwnOptionsBeforeHelpAndVersionWithOneColumnOfDescriptions) {
  EXPECT_EQ(help_text(kSampleWithOptions),
            "Usage: sample [OPTION]\n"
            "Does a sample thing.\n"
            "\n"
            "      --terminal  show it here\n"
            "      --window    show it there\n"
            "      --helper    help it\n"
            "      --verbose   say more\n"
            "      --help      display this help and exit\n"
            "      --version   output version information and exit\n"
            "\n"
            "Full documentation: man sample\n");
}

// The four lines are searched for as one piece, so they must be adjacent and in this order, while
// the text around them may change. The leading newline ties the first to the start of a line.
TEST(HelpText, OfMoravNamesTerminalAndWindowAboveHelpAndVersion) {
  std::string help = help_text(morav::kProgram);
  EXPECT_NE(help.find("\n"
                      "      --terminal  show the chart in this terminal, even with a display\n"
                      "      --window    always open a window, never the terminal\n"
                      "      --help      display this help and exit\n"
                      "      --version   output version information and exit\n"),
            std::string::npos)
      << help;
}

// getline drops the line ends, and a newline at the end of the text adds no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class EveryProgram : public testing::TestWithParam<Program> {};

TEST_P(EveryProgram,
       HelpsWithItsUsageItsOptionsOnOneColumnAndItsManualPageInLinesOfAtMost79Columns) {
  const Program& program = GetParam();
  std::string help = help_text(program);
  std::vector<std::string> lines = lines_of(help);
  // Stops the test here, since front() and back() below need at least one line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Usage: " + std::string(program.name) + " [OPTION]");
  EXPECT_NE(help.find("  display this help and exit\n"), std::string::npos);
  EXPECT_NE(help.find("  output version information and exit\n"), std::string::npos);
  // Every option's description begins on the same column.
  std::set<std::size_t> columns;
  for (const std::string& line : lines) {
    if (!line.starts_with("      --")) continue;
    // The search starts behind the dashes, at offset 8, finds the space that ends the option's
    // name and then the first character after the gap. For "      --help     display" the space is
    // at 12 and the description at 17.
    columns.insert(line.find_first_not_of(' ', line.find(' ', std::strlen("      --"))));
  }
  // Also fails when no option line was found, as the set would then be empty.
  EXPECT_EQ(columns.size(), 1u) << help;
  EXPECT_EQ(lines.back(), "Full documentation: man " + std::string(program.name));
  // Checked on the whole text because lines_of has removed the line ends.
  EXPECT_EQ(help.back(), '\n');
  // size() counts bytes, which are the same as columns as long as the help is plain ASCII.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
}

TEST_P(EveryProgram, TellsItsNamePackageAndVersionThenItsCopyrightAndLicence) {
  const Program& program = GetParam();
  std::vector<std::string> lines = lines_of(version_text(program));
  // Guards the indexing below. The last two lines are just counted here; kSampleVersion holds
  // their wording.
  ASSERT_EQ(lines.size(), 5u);
  std::string head = std::string(program.name) + " (biorhythm) ";
  ASSERT_TRUE(lines[0].starts_with(head)) << lines[0];
  // What follows the head must be digits and dots: from "sample (biorhythm) 1.0.0" it would be
  // "1.0.0".
  std::string version = lines[0].substr(head.size());
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_TRUE(lines[1].starts_with("Copyright (C) ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("License GPLv2+: ")) << lines[2];
}

INSTANTIATE_TEST_SUITE_P(KavelMoravQuorvel, EveryProgram,
                         testing::Values(kavel::kProgram, morav::kProgram, quorvel::kProgram),
                         [](const testing::TestParamInfo<Program>& given) {
                           // gtest accepts letters, digits and underscores in a test name and
                           // wants each to be unique, so the program names have to keep to that.
                           return std::string(given.param.name);
                         });

// The refusal is the verdict's message between the program's name and a fixed hint, each on a line
// of its own.
TEST(RefusalText, NamesTheProgramAndWhereToReadMore) {
  EXPECT_EQ(refusal_text(kSample, {Action::Refuse, "extra operand 'x'"}),
            "sample: extra operand 'x'\n"
            "Try 'sample --help' for more information.\n");
}

// Both ends of a pipe for each standard stream, and what reached them.
class AnswerStandardOptions : public testing::Test {
 protected:
  // If a pipe cannot be made, gtest skips the test's body but still calls TearDown, which then
  // finds -1 in the pairs not yet opened.
  void SetUp() override {
    ASSERT_EQ(::pipe2(out_, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(err_, O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (int fd : {out_[0], out_[1], err_[0], err_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // A value of out below zero stands for the pipe; another descriptor takes its place and stays
  // the caller's to close. Call it once in a test, because the writing ends are closed afterwards.
  std::optional<int> answer(std::vector<std::string_view> arguments, int out = -1) {
    auto status = answer_standard_options(arguments, kSample, {out >= 0 ? out : out_[1], err_[1]});
    close_writing_ends();
    return status;
  }
  Answer answer_with_own_options(std::vector<std::string_view> arguments) {
    Answer answer = answer_options(arguments, kSampleWithOptions, {out_[1], err_[1]});
    close_writing_ends();
    return answer;
  }
  void close_writing_ends() {
    ::close(out_[1]);
    ::close(err_[1]);
    // Marks them as closed, so that TearDown does not close the same numbers a second time.
    out_[1] = err_[1] = -1;
  }
  // Reads until the end of the pipe, which comes only when its writing end is closed; before that
  // the read would wait for ever. The answer is written in full before anything is read, so it has
  // to fit in the pipe's buffer.
  static std::string drained(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }
  // Empties the pipe, so a second call in the same test gives "".
  std::string out() { return drained(out_[0]); }
  std::string err() { return drained(err_[0]); }

  // Index 0 is the reading end and 1 the writing end, as pipe2 fills them; -1 means not open.
  int out_[2] = {-1, -1};
  int err_[2] = {-1, -1};
};

// The texts of kSample, word for word: the version and the last two lines are the
// package's (CMakeLists.txt, packaging/copyright).
const std::string kSampleHelp =
    "Usage: sample [OPTION]\n"
    "Does a sample thing.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Full documentation: man sample\n";
const std::string kSampleVersion =
    "sample (biorhythm) 1.0.0\n"
    "Copyright (C) 2026 The biorhythm developers\n"
    "License GPLv2+: GNU GPL version 2 or later <https://gnu.org/licenses/gpl-2.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The name becomes the test's name through the generator below, hence the underscores in it.
struct StandardAnswerCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::optional<int> status;  // none: the program runs
  std::string out;
  std::string err;
};

// gtest finds this by the type's namespace and uses it to describe the parameter; without it the
// bytes of the struct would be printed.
void PrintTo(const StandardAnswerCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StandardAnswers : public AnswerStandardOptions,
                        public testing::WithParamInterface<StandardAnswerCase> {};

TEST_P(StandardAnswers, GoToTheirStreamWithTheirStatus) {
  const StandardAnswerCase& c = GetParam();
  // Has to come before out() and err(), since it closes the writing ends they wait on.
  EXPECT_EQ(answer(c.arguments), c.status);
  EXPECT_EQ(out(), c.out);
  EXPECT_EQ(err(), c.err);
}

// Each row fixes both streams, so text that strays to the wrong one fails too. The first row has
// no status, which tells the caller to go on.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StandardAnswers,
    testing::Values(
        StandardAnswerCase{"none_let_the_program_run_writing_nothing", {}, std::nullopt, "", ""},
        StandardAnswerCase{"help_on_standard_output_with_status_0", {"--help"}, 0, kSampleHelp, ""},
        StandardAnswerCase{
            "version_on_standard_output_with_status_0", {"--version"}, 0, kSampleVersion, ""},
        StandardAnswerCase{"any_other_refused_on_standard_error_with_status_2",
                           {"--bogus"},
                           2,
                           "",
                           "sample: unrecognized option '--bogus'\n"
                           "Try 'sample --help' for more information.\n"}),
    [](const testing::TestParamInfo<StandardAnswerCase>& given) { return given.param.name; });

TEST_F(AnswerStandardOptions, ReportsAHelpThatCouldNotBeWrittenWithStatus1) {
  // Every write to /dev/full fails with ENOSPC, which gives a failing output without filling a
  // disk.
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // Standard error is still the pipe, so the complaint about the failed write can be read back
  // below.
  EXPECT_EQ(answer({"--help"}, full), 1);
  ::close(full);
  EXPECT_EQ(err(), "sample: write error: No space left on device\n");
}

// "--w" arrives as window: the program sees full names and need not handle abbreviations itself.
TEST_F(AnswerStandardOptions, GivesTheProgramsOwnOptionsToRunWithWritingNothing) {
  Answer answer = answer_with_own_options({"--w", "--terminal"});
  EXPECT_EQ(answer.status, std::nullopt);
  EXPECT_EQ(answer.given, (Given{"window", "terminal"}));
  EXPECT_EQ(out(), "");
  EXPECT_EQ(err(), "");
}

TEST_F(AnswerStandardOptions, RefusesAnAmbiguousOptionInTwoLinesWithStatus2) {
  // "--ver" begins both verbose and version here, although kSample takes it for version. The valid
  // --terminal before it is dropped from the list, so a refused command line gives the program
  // nothing to act on.
  Answer answer = answer_with_own_options({"--terminal", "--ver"});
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.given, Given{});
  EXPECT_EQ(out(), "");
  EXPECT_EQ(err(),
            "sample: option '--ver' is ambiguous; possibilities: '--verbose' '--version'\n"
            "Try 'sample --help' for more information.\n");
}

// Were argv[0] not skipped, the path would be refused as an extra operand and the status would be
// 2.
TEST(AnswerOptionsFromMain, SkipsTheProgramsOwnName) {
  const char* argv[] = {"/usr/libexec/morav/morav", "--terminal", nullptr};
  Answer answer = answer_options(2, argv, kSampleWithOptions);
  EXPECT_EQ(answer.status, std::nullopt);
  EXPECT_EQ(answer.given, Given{"terminal"});
}

TEST(AnswerStandardOptionsFromMain, SkipsTheProgramsOwnName) {
  const char* argv[] = {"/usr/libexec/morav/morav", nullptr};
  // With a count of 1 no arguments are left after the name, which is the same as an empty list:
  // the program runs.
  EXPECT_EQ(answer_standard_options(1, argv, kSample), std::nullopt);
}

}  // namespace
}  // namespace command_line
