// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace posix {
namespace {

// Drives write_all into a pipe whose writer is hit by signals, then into descriptors that refuse
// the bytes, and checks both the returned WriteEnd and errno. This handler does nothing: being
// installed at all keeps SIGUSR1 from ending the process, so that a blocked write returns early
// instead. The pipe test restores the previous action once the writer has been joined.
extern "C" void take_signal(int) {}

TEST(WriteAll, DeliversEveryByteInOrderThoughTheWriteIsInterruptedAgainAndAgain) {
  struct sigaction interrupting {};
  interrupting.sa_handler = take_signal;  // no SA_RESTART: blocked writes end early
  sigemptyset(&interrupting.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupting, &previous), 0);

  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string bytes;
  for (int i = 0; i < (1 << 20); ++i) bytes += static_cast<char>('a' + i % 26);
  WriteEnd end = WriteEnd::Failed;
  std::thread writer([&] {
    end = write_all(pipe_ends[1], bytes);
    ::close(pipe_ends[1]);
  });

  std::string received;
  char buffer[4096];
  // A pass drains at most 4096 bytes, so the mebibyte takes at least 256 passes, each sending a
  // signal first. The loop ends at the 0 that read gives once the writer has closed its end.
  for (;;) {
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  writer.join();
  ::close(pipe_ends[0]);
  ::sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_EQ(end, WriteEnd::Complete);
  EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";
}

TEST(WriteAll, ReportsAFullDeviceByItsErrno) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  errno = 0;
  EXPECT_EQ(write_all(fd, "chart"), WriteEnd::Failed);
  EXPECT_EQ(errno, ENOSPC);
  ::close(fd);
}

TEST(WriteAll, ReportsADescriptorThatIsNotOpenForWriting) {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  errno = 0;
  EXPECT_EQ(write_all(fd, "chart"), WriteEnd::Failed);
  EXPECT_EQ(errno, EBADF);
  ::close(fd);
}

// No write on -1 can succeed, so Complete shows that the descriptor does not matter when there is
// nothing to send.
TEST(WriteAll, HasNothingToDoForNoBytes) { EXPECT_EQ(write_all(-1, ""), WriteEnd::Complete); }

}  // namespace
}  // namespace posix
