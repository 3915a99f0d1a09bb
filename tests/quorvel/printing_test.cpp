// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/printing.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A stand-in `lp` first on PATH: it keeps its arguments (NUL-separated) and a copy of the
// file it was given, and answers like the real one.
class PrintCommand : public ::testing::Test {
 protected:
  // Runs after the fixture's members are built, so the scratch folder is already the current
  // directory and relative names used by the tests land in it.
  void SetUp() override {
    fs::create_directory(bin());
    // The shell's printf repeats its format for every argument, so spaces and newlines inside a
    // name survive. The empty loop leaves the final argument in $last, which is the file to copy.
    // The closing echo makes the script end with status 0.
    set_fake_lp("printf '%s\\0' \"$@\" >'" + (folder.path() / "lp.args").string() +
                "'\n"
                "for last; do :; done\n"
                "cat <\"$last\" >'" +
                (folder.path() / "lp.copy").string() +
                "'\n"
                "echo 'request id is test-1 (1 file(s))'\n");
    // The old value stays behind the fake's folder because the script itself still has to find cat
    // through PATH.
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin().string() + ":" + old_path_).c_str(), 1);
    // Must exist before a test asks no_temporary_files(), since is_empty throws for a missing
    // path.
    fs::create_directory(temp());
    // An unset TMPDIR and an empty one both become "" here, and TearDown then removes the variable
    // in either case.
    old_temp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temp().c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    if (old_temp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", old_temp_.c_str(), 1);
  }

  fs::path bin() const { return folder.path() / "bin"; }
  // The temporary folder of the print command's messages.
  fs::path temp() const { return folder.path() / "tmp"; }
  bool no_temporary_files() const { return fs::is_empty(temp()); }
  // Replaces the whole script, so a test can call it again after SetUp to change how the command
  // behaves. The owner's execute permission is what lets it be run as a command.
  void set_fake_lp(const std::string& body) {
    testing_support::put_file(bin() / "lp", "#!/bin/sh\n" + body);
    fs::permissions(bin() / "lp", fs::perms::owner_all);
  }
  // Cuts the record at each NUL: "--\0a b\0" gives {"--", "a b"}. An empty argument stays as an
  // empty string, and a missing record gives an empty list.
  std::vector<std::string> lp_arguments() const {
    std::string bytes = testing_support::file_bytes(folder.path() / "lp.args");
    std::vector<std::string> arguments;
    for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
         start = end + 1)
      arguments.push_back(bytes.substr(start, end - start));
    return arguments;
  }

  testing_support::ScratchFolder folder;
  ShellPrinter printer;
  std::string old_path_;
  std::string old_temp_;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnsafeNames : public PrintCommand, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnsafeNames, ReachTheCommandAsOneUnchangedArgument) {
  const std::string& name = GetParam();
  std::string chart = "  Biorhythm Chart for Anna\r\n";
  testing_support::put_file(name, chart);
  PrintResult result = printer.print_chart(name);
  EXPECT_EQ(result.outcome, PrintOutcome::Printed) << result.reason;
  // A leading dash would read as an option, or as standard input for "-", so "-n" is expected as
  // "./-n"; other names stay as given.
  std::string same_file = name.starts_with('-') ? "./" + name : name;
  EXPECT_EQ(lp_arguments(), (std::vector<std::string>{"--", same_file}));
  EXPECT_EQ(testing_support::file_bytes(folder.path() / "lp.copy"), chart);
  EXPECT_FALSE(fs::exists(folder.path() / "errlog"));
  // The names that carry shell syntax would create this file if a shell ever interpreted them.
  EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
}

// No name contains a slash, so each can be created as a single file in the scratch folder.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeNames,
                         ::testing::Values("A140509.BIO", "with space.BIO", "it's \"quoted\".BIO",
                                           "a;touch pwned", "$(touch pwned)", "`touch pwned`", "-n",
                                           "--help", "-", "-dnowhere", "--", "new\nline.BIO",
                                           "$1 $2 $@ *", ">pwned", "a|touch pwned&"));

TEST_F(PrintCommand, ReportsAFailingCommandWithItsFirstMessageAndLeavesNoFileBehind) {
  // The first error line is blank and the last message goes to standard output, so the expected
  // reason is the first line with text in it. This script records nothing, hence no lp.args or
  // lp.copy in the listing below.
  set_fake_lp(
      "echo >&2\necho 'lp: Error - The printer or class does not exist.' >&2\n"
      "echo 'a second message'\nexit 1\n");
  testing_support::put_file("chart", "x");
  PrintResult result = printer.print_chart("chart");
  EXPECT_EQ(result.outcome, PrintOutcome::Failed);
  EXPECT_EQ(result.reason, "lp: Error - The printer or class does not exist.");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bin", "chart", "tmp"}));
  EXPECT_TRUE(no_temporary_files());
}

TEST_F(PrintCommand, LeavesAUsersOwnErrlogAsItIs) {
  testing_support::put_file("errlog", "my notes\n");
  testing_support::put_file("chart", "x");
  EXPECT_EQ(printer.print_chart("chart").outcome, PrintOutcome::Printed);
  EXPECT_EQ(testing_support::file_bytes(folder.path() / "errlog"), "my notes\n");
}

TEST_F(PrintCommand, PrintsFromAFolderItCannotWrite) {
  // Declared inside the test, so it is unmounted before the fixture removes the folder around it.
  testing_support::SmallDisk disk(folder.path() / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.reason();
  std::string chart = "  Biorhythm Chart for Anna\r\n";
  testing_support::put_file(disk.path() / "chart", chart);
  // The chart has to be written before this remount, after which the disk takes no more files.
  ASSERT_EQ(::mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  // The relative name below is now looked up on the read-only disk, while TMPDIR and the fake's
  // records stay in the writable scratch folder.
  fs::current_path(disk.path());
  PrintResult result = printer.print_chart("chart");
  fs::current_path(folder.path());
  EXPECT_EQ(result.outcome, PrintOutcome::Printed) << result.reason;
  EXPECT_EQ(testing_support::file_bytes(folder.path() / "lp.copy"), chart);
}

TEST_F(PrintCommand, ReportsASilentFailureByItsStatus) {
  // Nothing is written to either stream, so the exit status is all the reason can be built from.
  set_fake_lp("exit 3\n");
  testing_support::put_file("chart", "x");
  PrintResult result = printer.print_chart("chart");
  EXPECT_EQ(result.outcome, PrintOutcome::Failed);
  EXPECT_EQ(result.reason, "the print command ended with status 3");
}

TEST_F(PrintCommand, ReportsAMissingPrintCommand) {
  ::setenv("PATH", "/nonexistent", 1);
  testing_support::put_file("chart", "x");
  // PATH was replaced whole, so neither the fake nor a system lp can be found; TearDown puts it
  // back.
  PrintResult result = printer.print_chart("chart");
  EXPECT_EQ(result.outcome, PrintOutcome::Failed);
  EXPECT_NE(result.reason.find("not found"), std::string::npos) << result.reason;
  EXPECT_TRUE(no_temporary_files());
}

TEST_F(PrintCommand, KeepsAChartThatIsItselfCalledErrlog) {
  std::string chart = "a chart called errlog\r\n";
  testing_support::put_file("errlog", chart);
  EXPECT_EQ(printer.print_chart("errlog").outcome, PrintOutcome::Printed);
  EXPECT_EQ(testing_support::file_bytes(folder.path() / "lp.copy"), chart);
  EXPECT_EQ(testing_support::file_bytes(folder.path() / "errlog"), chart);
  // The exact list also shows that printing added nothing beyond the fake's two records.
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"bin", "errlog", "lp.args", "lp.copy", "tmp"}));
}

}  // namespace
}  // namespace quorvel
