// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/printer/printer_job_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <utility>

namespace console::printer {
namespace {

constexpr char kSettled = 's';
constexpr int kWatchedFd = 3;  // the pipe's read end, in the watcher
constexpr int kMaxFdsToClose = 65536;
// A service that went down usually answers again within seconds; one that stays away is
// asked less often, and after a day nobody is waiting for that job any more.
constexpr std::chrono::milliseconds kFirstPause{250};
constexpr std::chrono::milliseconds kLongestPause{5000};
constexpr std::chrono::hours kGiveUpAfter{24};

// Only what the action needs stays: the terminal, the job's stream and any other pipe of
// ours must close when this program ends, not when the watcher does.
void keep_only_the_pipe(int read_fd) {
  if (read_fd != kWatchedFd) {
    dup2(read_fd, kWatchedFd);
    close(read_fd);
  }
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > kWatchedFd) close(null);
  }
  if (close_range(kWatchedFd + 1, ~0U, 0) != 0) {
    for (int fd = kWatchedFd + 1; fd < kMaxFdsToClose; ++fd) close(fd);
  }
}

// The program's handlers would touch the terminal; the watcher dies plainly if killed.
void default_signals() {
  for (int number = 1; number < NSIG; ++number) std::signal(number, SIG_DFL);
  std::signal(SIGPIPE, SIG_IGN);  // a service that hangs up must not end the cancel
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void keep_trying(const JobWatch::Action& action, const TryPacing& pacing) {
  const std::chrono::milliseconds give_up = pacing.clock() + kGiveUpAfter;
  std::chrono::milliseconds pause = kFirstPause;
  while (action() == Outcome::TryAgain && pacing.clock() + pause < give_up) {
    pacing.pause(pause);
    pause = std::min(pause * 2, kLongestPause);
  }
  _exit(0);
}

[[noreturn]] void watch(int read_fd, const JobWatch::Action& on_abandoned,
                        const TryPacing& pacing) {
  setsid();
  default_signals();
  keep_only_the_pipe(read_fd);
  if (chdir("/") != 0) {
    // Staying where we are holds a folder, nothing worse.
  }
  char word = 0;
  ssize_t got = 0;
  do {
    got = read(kWatchedFd, &word, 1);
  } while (got < 0 && errno == EINTR);
  if (!(got == 1 && word == kSettled)) {
    // The program may be waiting for this process to end: the tries go on in another.
    const pid_t trier = fork();
    if (trier == 0) keep_trying(on_abandoned, pacing);
    if (trier < 0) on_abandoned();  // one try, then as before
  }
  _exit(0);
}

}  // namespace

void pause_for(std::chrono::milliseconds length) {
  timespec wanted{static_cast<std::time_t>(length.count() / 1000),
                  static_cast<long>(length.count() % 1000) * 1'000'000L};
  timespec left{};
  while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

JobWatch JobWatch::start(const Action& on_abandoned, const TryPacing& pacing) {
  JobWatch result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[1]);
    watch(ends[0], on_abandoned, pacing);
  }
  close(ends[0]);
  if (child < 0) {
    close(ends[1]);
    return result;
  }
  result.pipe_ = ends[1];
  result.watcher_ = child;
  return result;
}

JobWatch::JobWatch(JobWatch&& other) noexcept
    : pipe_(std::exchange(other.pipe_, -1)), watcher_(std::exchange(other.watcher_, -1)) {}

JobWatch& JobWatch::operator=(JobWatch&& other) noexcept {
  if (this != &other) {
    end(false);
    pipe_ = std::exchange(other.pipe_, -1);
    watcher_ = std::exchange(other.watcher_, -1);
  }
  return *this;
}

JobWatch::~JobWatch() { end(false); }

void JobWatch::settle() { end(true); }

void JobWatch::end(bool settled) {
  if (!watching()) return;
  if (settled) {
    // Without SIGPIPE ignored here, a watcher killed from outside would end us at the write.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    ssize_t written = 0;
    do {
      written = write(pipe_, &kSettled, 1);
    } while (written < 0 && errno == EINTR);
    sigaction(SIGPIPE, &before, nullptr);
  }
  close(pipe_);
  pipe_ = -1;
  while (waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
  }
  watcher_ = -1;
}

}  // namespace console::printer
