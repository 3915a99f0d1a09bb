// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace posix {
namespace {

// What the handler reads; the name changes only while every signal is held.
std::array<char, PATH_MAX> g_name{};
// Both arrays are indexed by signal number, so slot 0 stays unused; an entry of g_previous is put
// back only where g_caught is true.
std::array<struct sigaction, NSIG> g_previous{};
std::array<bool, NSIG> g_caught{};

bool ends_the_process_by_default(int number) {
  switch (number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH: return false;
    default: break;
  }
  // Between the classic signals and SIGRTMIN lie the C library's own.
  return number < 32 || (number >= SIGRTMIN && number <= SIGRTMAX);
}

extern "C" void remove_and_end(int number) {
  if (g_name[0] != '\0') {
    ::unlink(g_name.data());
    g_name[0] = '\0';
  }
  ::signal(number, SIG_DFL);
  ::raise(number);  // delivered with the default action as soon as this handler returns
}

void catch_ending_signals() {
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  sigfillset(&action.sa_mask);
  // The action falls back to the default on entry, so even a crash inside the handler ends the
  // process.
  action.sa_flags = SA_RESETHAND;
  for (int number = 1; number < NSIG; ++number) {
    g_caught[number] = false;
    if (!ends_the_process_by_default(number)) continue;
    // With a null new action this only reads the current one.
    if (::sigaction(number, nullptr, &g_previous[number]) != 0) continue;
    const struct sigaction& previous = g_previous[number];
    // With SA_SIGINFO set the handler is held in sa_sigaction, so that flag is tested before
    // sa_handler is read.
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    g_caught[number] = ::sigaction(number, &action, nullptr) == 0;
  }
}

void release_ending_signals() {
  for (int number = 1; number < NSIG; ++number) {
    if (g_caught[number]) ::sigaction(number, &g_previous[number], nullptr);
    g_caught[number] = false;
  }
}

// Between making or renaming the file and telling the handler, no signal comes in.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace

// The handlers go in before the file exists. A signal arriving while they are held is delivered
// when held is destroyed, after the name has been copied, so the handler finds the file to remove.
TemporaryFile::TemporaryFile(std::string pattern) : name_(std::move(pattern)) {
  // A name as long as the buffer is refused too, because the handler's copy needs room for its
  // terminating zero.
  if (name_.size() >= g_name.size()) {
    error_ = ENAMETOOLONG;
    return;
  }
  catch_ending_signals();
  SignalsHeld held;
  fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    // Saved at once: the destructor of held makes a system call that could change errno.
    error_ = errno;
    return;
  }
  named_ = true;
  std::memcpy(g_name.data(), name_.c_str(), name_.size() + 1);
}

// The file goes first, while the handlers are still in place; the other way round, a signal
// between the two steps would leave it behind.
TemporaryFile::~TemporaryFile() {
  remove();
  release_ending_signals();
}

int TemporaryFile::rename_to(const std::string& path) {
  if (!named_) return ENOENT;
  SignalsHeld held;
  // On failure named_ stays true, so the destructor still removes the file under its old name.
  if (::rename(name_.c_str(), path.c_str()) != 0) return errno;
  named_ = false;
  g_name[0] = '\0';
  return 0;
}

void TemporaryFile::remove() {
  if (!named_) return;
  SignalsHeld held;
  ::unlink(name_.c_str());
  named_ = false;
  g_name[0] = '\0';
}

}  // namespace posix
