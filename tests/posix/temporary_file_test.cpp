// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace posix {
namespace {

namespace fs = std::filesystem;

// How a child process that stands for the program ended.
struct End {
  int signal = 0;       // 0: it exited
  int exit_status = 0;  // when it exited
};

// Runs `program` in a forked child, so that a signal can end it without ending the tests, and
// reports how it ended. The child leaves through _exit, which skips the exit handlers and buffered
// output it inherited from the test process.
End run_as_program(const std::function<int()>& program) {
  pid_t child = ::fork();
  if (child == 0) {
    // Signals such as SIGSEGV and SIGQUIT would otherwise be able to leave a core file, which
    // could turn up among the entries the tests list.
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::_exit(program());
  }
  int status = 0;
  // -1 marks a failed fork or wait. No child can give it, as WEXITSTATUS lies between 0 and 255.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return {0, -1};
  if (WIFSIGNALED(status)) return {WTERMSIG(status), 0};
  return {0, WEXITSTATUS(status)};
}

// These two statuses differ from 0 and from each other, so a failure message tells whether the
// file was never made or the child went on past the point where it should have ended.
constexpr int kNoFile = 3;
constexpr int kLivedOn = 4;

class TemporaryFileTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder folder;
};

class SignalsThatEndTheProgram : public TemporaryFileTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(SignalsThatEndTheProgram, RemoveTheFileAndStillEndItBySignal) {
  int number = GetParam();
  struct sigaction now {};
  ::sigaction(number, nullptr, &now);
  // The child inherits the handlers of this process, so the check is made before the fork. With
  // another handler in place, the signal need not end the child.
  if (now.sa_handler != SIG_DFL)
    GTEST_SKIP() << "signal " << number << " is handled here already (a sanitizer's own)";
  End end = run_as_program([number] {
    TemporaryFile file(".chart.XXXXXX");
    if (file.fd() < 0) return kNoFile;
    ::raise(number);
    return kLivedOn;
  });
  EXPECT_EQ(end.signal, number) << "exit status " << end.exit_status;
  // The signal ends the child inside raise, before the destructor of `file` can run, so the
  // removal must come from the handling of the signal.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsThatEndTheProgram,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF,
                                           SIGABRT, SIGTRAP, SIGSYS, SIGSEGV, SIGBUS, SIGFPE,
                                           SIGILL, SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& signal_info) {
                           // Numbers serve as names because SIGRTMIN and SIGRTMAX are not
                           // constants in glibc but are looked up at run time.
                           return "signal_" + std::to_string(signal_info.param);
                         });

TEST_F(TemporaryFileTest, LeavesAnIgnoredSignalIgnored) {
  End end = run_as_program([] {
    ::signal(SIGHUP, SIG_IGN);
    TemporaryFile file(".chart.XXXXXX");
    if (file.fd() < 0) return kNoFile;
    ::raise(SIGHUP);
    // The rename works only if the file is still there, so status 0 shows both that the child
    // lived on and that the ignored signal removed nothing.
    return file.rename_to("chart") == 0 ? 0 : kLivedOn;
  });
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart"});
}

TEST_F(TemporaryFileTest, KeepsTheFileUnderItsNewNameWhenASignalComesAfterTheRename) {
  End end = run_as_program([] {
    TemporaryFile file(".chart.XXXXXX");
    // Once renamed, the file is a finished result: the signal must still end the child but leave
    // "chart" in place.
    if (file.fd() < 0 || file.rename_to("chart") != 0) return kNoFile;
    ::raise(SIGTERM);
    return kLivedOn;
  });
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart"});
}

TEST_F(TemporaryFileTest, RemovesNothingOnASignalOnceItIsGone) {
  End end = run_as_program([] {
    std::string name;
    {
      TemporaryFile file(".chart.XXXXXX");
      if (file.fd() < 0) return kNoFile;
      ::close(file.fd());
      // The name is kept beyond the inner block, whose end destroys `file` and removes its file.
      name = file.name();
    }
    // A new file now has the old name. A signal handler that still remembered that name would
    // delete it, and the folder would end up empty.
    testing_support::put_file(name, "someone else's");
    ::raise(SIGTERM);
    return kLivedOn;
  });
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(folder.entries().size(), 1u);
}

TEST_F(TemporaryFileTest, IsRemovedWhenItGoesUnrenamed) {
  {
    TemporaryFile file(".chart.XXXXXX");
    ASSERT_GE(file.fd(), 0) << std::strerror(file.error());
    ::close(file.fd());
    // A failed rename returns the errno value and leaves the file under its temporary name, still
    // to be removed at the end of the block.
    EXPECT_EQ(file.rename_to("no/such/folder/chart"), ENOENT);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.name()});
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST_F(TemporaryFileTest, TellsWhyItCouldNotBeMade) {
  TemporaryFile file("no/such/folder/.chart.XXXXXX");
  EXPECT_LT(file.fd(), 0);
  EXPECT_EQ(file.error(), ENOENT);
}

}  // namespace
}  // namespace posix
