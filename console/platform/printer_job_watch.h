// A watcher process for one print job, so that a job this program leaves open is cancelled
// however the program ends: a normal end, fatal_stop, a signal, SIGKILL included.
// Invariants: the watcher is a child in a session of its own (no terminal, none of the
// signals meant for the program's process group) holding nothing of ours but the read end
// of a pipe; settle() tells it that the job needs nothing more and it ends quietly; the
// pipe's end without that word (the program died, or the watch was dropped unsettled)
// makes it run the abandonment action and end. Settling and dropping wait for the watcher,
// so no watcher outlives its watch as a zombie. Without a process to start (fork failed)
// the watch is empty: the job goes unwatched, the program goes on.
#pragma once

#include <sys/types.h>

#include <functional>

namespace console::printer {

class JobWatch {
 public:
  JobWatch() = default;  // watching nothing
  // The action runs in the watcher process, after this one is gone: it may use only its
  // own copies and connections.
  static JobWatch start(const std::function<void()>& on_abandoned);

  JobWatch(JobWatch&& other) noexcept;
  JobWatch& operator=(JobWatch&& other) noexcept;
  JobWatch(const JobWatch&) = delete;
  JobWatch& operator=(const JobWatch&) = delete;
  ~JobWatch();  // unsettled: abandoned, and the watcher's action has run when this returns

  void settle();
  bool watching() const { return watcher_ > 0; }

 private:
  void end(bool settled);

  int pipe_ = -1;  // the write end
  pid_t watcher_ = -1;
};

}  // namespace console::printer
