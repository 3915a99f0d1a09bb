// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

TEST(DescriptorOutput, PassesEveryByteOnAtAFlush) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Small enough for a Linux pipe's default capacity, so the flush can finish although nobody
  // reads yet; a text beyond that capacity would block here.
  std::string text(10000, 'q');
  {
    DescriptorOutput output(ends[1]);
    std::ostream out(&output);
    out << text;
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(output.error(), 0);
  }
  ::close(ends[1]);
  std::string received;
  char buffer[4096];
  // The loop ends when read returns 0, which needs the write end closed first; otherwise it would
  // wait forever.
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(got));
  ::close(ends[0]);
  EXPECT_EQ(received.size(), text.size());
}

TEST(DescriptorOutput, RemembersWhyTheFirstWriteFailedAndFailsTheStream) {
  // This device opens normally and refuses each write with ENOSPC, so the failure can only appear
  // once bytes are passed on.
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DescriptorOutput output(fd);
  std::ostream out(&output);
  out << "Enter the name for the chart: ";
  EXPECT_TRUE(out.good()) << "nothing is written before the flush";
  out.flush();
  EXPECT_FALSE(out.good());
  EXPECT_EQ(output.error(), ENOSPC);
  ::close(fd);
}

// In a child, so that the test's own standard descriptors stay as they are.
TEST(StandardDescriptors, ClosedOnesStayClosedInEffectAndAreNotHandedOutAgain) {
  // The child reports through its exit status alone and leaves by _exit, so it never runs the rest
  // of the test program.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    occupy_closed_standard_descriptors();
    // open takes the lowest free number, which would be 0 if the closed places were still free; a
    // result above 2 shows they are taken.
    int chart = ::open("/dev/null", O_WRONLY);
    char byte = 0;
    // EBADF is also what a truly closed descriptor gives, so callers see no difference.
    bool input_refused = ::read(STDIN_FILENO, &byte, 1) < 0 && errno == EBADF;
    bool output_refused = ::write(STDOUT_FILENO, "x", 1) < 0 && errno == EBADF;
    ::_exit(chart > STDERR_FILENO && input_refused && output_refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace quorvel
