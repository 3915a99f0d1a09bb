// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/printer/printer_job_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace console::printer {
namespace {

using namespace std::chrono_literals;

// The watcher's action leaves a mark in a file, which this process can look for.
class JobWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    mark_ = ::testing::TempDir() + "job_watch_" + test->name() + "_" + std::to_string(getpid());
    pauses_ = mark_ + ".pauses";
    go_ = mark_ + ".go";
    for (const std::string& path : {mark_, pauses_, go_}) unlink(path.c_str());
  }
  void TearDown() override {
    for (const std::string& path : {mark_, pauses_, go_}) unlink(path.c_str());
  }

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

  // The tries' own clock and pauses, in the process that makes them: a pause waits until
  // the test lets the tries go on, then moves the clock on by its length at once and writes
  // that length down. The file stays locked while that process lives. Tries the test never
  // lets go on, or that go on past two days, end there: the test has failed by then.
  TryPacing recorded_pacing() const {
    struct Tries {
      std::chrono::milliseconds now{0};
      int pauses = -1;
    };
    auto tries = std::make_shared<Tries>();
    return {[tries] { return tries->now; },
            [tries, pauses = pauses_, go = go_](std::chrono::milliseconds length) {
              const auto limit = std::chrono::steady_clock::now() + 10s;
              struct stat info {};
              while (stat(go.c_str(), &info) != 0) {
                if (std::chrono::steady_clock::now() > limit) _exit(1);
                std::this_thread::sleep_for(1ms);
              }
              if (tries->pauses < 0) {
                tries->pauses = open(pauses.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
                flock(tries->pauses, LOCK_EX);
              }
              const std::string line = std::to_string(length.count()) + "\n";
              if (write(tries->pauses, line.data(), line.size()) < 0) _exit(1);
              tries->now += length;
              if (tries->now > 48h) _exit(1);
            }};
  }
  void let_the_tries_go_on() const { close(open(go_.c_str(), O_WRONLY | O_CREAT, 0644)); }
  // Whether the process that paused has ended within the limit.
  bool tries_ended_within(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      struct stat info {};
      const int fd = stat(pauses_.c_str(), &info) == 0 && info.st_size > 0
                         ? open(pauses_.c_str(), O_RDONLY)
                         : -1;
      const bool ended = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (fd >= 0) close(fd);
      if (ended) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
  }
  // The pauses' lengths in milliseconds, in order.
  std::vector<long> pauses() const {
    std::ifstream in(pauses_);
    std::vector<long> lengths;
    for (long length = 0; in >> length;) lengths.push_back(length);
    return lengths;
  }

  std::string mark_;
  std::string pauses_;  // the lengths of the tries' pauses, one a line
  std::string go_;      // there once the tries may go on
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
// again (here at the fourth try, after pauses of a quarter, a half and a whole second), and
// the program does not wait for it.
TEST_F(JobWatchTest, ACancelThatCannotBeMadeYetIsMadeOnceTheServiceAnswers) {
  const auto answers_at_the_fourth_try = [path = mark_, tries = 0]() mutable {
    if (++tries < 4) return Outcome::TryAgain;
    close(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
    return Outcome::Done;
  };
  { JobWatch watch = JobWatch::start(answers_at_the_fourth_try, recorded_pacing()); }
  EXPECT_FALSE(marked()) << "the watch was dropped only once the service answered";
  let_the_tries_go_on();
  ASSERT_TRUE(marked_within(10s));
  EXPECT_EQ(pauses(), (std::vector<long>{250, 500, 1000}));
}

// A service that never answers again: the tries go on for a day, less and less often.
TEST_F(JobWatchTest, ACancelIsTriedForADayWithPausesOfUpToFiveSeconds) {
  const auto never_answers = [] { return Outcome::TryAgain; };
  let_the_tries_go_on();
  { JobWatch watch = JobWatch::start(never_answers, recorded_pacing()); }
  ASSERT_TRUE(tries_ended_within(10s));
  const std::vector<long> lengths = pauses();
  ASSERT_GT(lengths.size(), 5u);
  EXPECT_EQ(std::vector<long>(lengths.begin(), lengths.begin() + 5),
            (std::vector<long>{250, 500, 1000, 2000, 4000}));
  EXPECT_TRUE(std::all_of(lengths.begin() + 5, lengths.end(), [](long length) {
    return length == 5000;
  })) << "the longest pause is 5 s";
  // 7,750 ms, then 5 s a pause while the try after it comes within the day: the last at
  // 86,397,750 ms, as 86,402,750 would be past its 86,400,000.
  EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), 0L), 86'397'750L);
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
