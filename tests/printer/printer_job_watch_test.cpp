#include "console/platform/printer/printer_job_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace console::printer {
namespace {

using namespace std::chrono_literals;

// The watcher's action leaves a mark in a file, which this process can look for.
class JobWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    mark_ = ::testing::TempDir() + "job_watch_" + test->name() + "_" + std::to_string(getpid());
    unlink(mark_.c_str());
  }
  void TearDown() override { unlink(mark_.c_str()); }

  JobWatch::Action leave_mark() const {
    return [path = mark_] {
      close(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
      return Outcome::Done;
    };
  }
  bool marked() const {
    struct stat info {};
    return stat(mark_.c_str(), &info) == 0;
  }
  bool marked_within(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!marked()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::string mark_;
};

TEST_F(JobWatchTest, ASettledJobIsLeftAlone) {
  JobWatch watch = JobWatch::start(leave_mark());
  ASSERT_TRUE(watch.watching());
  watch.settle();
  EXPECT_FALSE(watch.watching());
  EXPECT_FALSE(marked()) << "settle waits for the watcher, so a mark would be there by now";
}

TEST_F(JobWatchTest, AWatchDroppedUnsettledCancelsTheJob) {
  { JobWatch watch = JobWatch::start(leave_mark()); }
  EXPECT_TRUE(marked_within(10s));
}

TEST_F(JobWatchTest, AWatchReplacedUnsettledCancelsTheFirstJob) {
  JobWatch watch = JobWatch::start(leave_mark());
  watch = JobWatch{};
  EXPECT_TRUE(marked_within(10s));
}

// A print service that is down when the job is let go: the cancel is made once it answers
// again (here at the fourth try, a second or two later), and the program does not wait.
TEST_F(JobWatchTest, ACancelThatCannotBeMadeYetIsMadeOnceTheServiceAnswers) {
  const auto answers_at_the_fourth_try = [path = mark_, tries = 0]() mutable {
    if (++tries < 4) return Outcome::TryAgain;
    close(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
    return Outcome::Done;
  };
  { JobWatch watch = JobWatch::start(answers_at_the_fourth_try); }
  EXPECT_FALSE(marked()) << "the watch was dropped only once the service answered";
  EXPECT_TRUE(marked_within(10s));
}

// The program killed with no chance to say anything: the watcher still cancels.
TEST_F(JobWatchTest, AProgramKilledMidJobHasItsJobCancelled) {
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    JobWatch watch = JobWatch::start(leave_mark());
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_TRUE(marked_within(10s));
}

// A watcher that kept our descriptors would keep a killed program's job stream (and its
// terminal) open: the service would go on waiting for the document.
TEST_F(JobWatchTest, TheWatcherHoldsNoneOfTheProgramsDescriptors) {
  int stream[2];
  ASSERT_EQ(pipe(stream), 0);  // inherited by a plain fork: no close-on-exec
  JobWatch watch = JobWatch::start(leave_mark());
  close(stream[1]);
  pollfd end{stream[0], POLLIN, 0};
  ASSERT_EQ(poll(&end, 1, 10000), 1) << "the watcher still holds the write end";
  char byte = 0;
  EXPECT_EQ(read(stream[0], &byte, 1), 0);
  close(stream[0]);
  watch.settle();
}

// Ctrl+C, SIGHUP from a closed terminal and SIGTERM to the program's group must not take the
// watcher with the program.
TEST_F(JobWatchTest, TheWatcherIsInASessionOfItsOwn) {
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    const std::string path = mark_;
    JobWatch watch = JobWatch::start([path] {
      const std::string session = std::to_string(getsid(0));
      const std::string part = path + ".part";  // the mark appears whole
      const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (write(fd, session.data(), session.size()) < 0) _exit(1);
      close(fd);
      rename(part.c_str(), path.c_str());
      return Outcome::Done;
    });
    _exit(0);  // ends without settling
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(marked_within(10s));
  char text[32] = {};
  const int fd = open(mark_.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  ASSERT_GT(got, 0);
  EXPECT_NE(std::stol(text), static_cast<long>(getsid(0)));
}

}  // namespace
}  // namespace console::printer
