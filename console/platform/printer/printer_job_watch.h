// SPDX-License-Identifier: GPL-2.0-or-later
// A watcher process for one print job, so that a job this program leaves open is cancelled
// however the program ends: a normal end, fatal_stop, a signal, SIGKILL included.
// Invariants: the watcher is a child in a session of its own (no terminal, none of the
// signals meant for the program's process group) holding nothing of ours but the read end
// of a pipe; settle() tells it that the job needs nothing more, and it ends quietly before
// settle returns. The pipe's end without that word (the program died, or the watch was
// dropped unsettled) makes it hand the abandonment action to a process of its own and end
// at once, so dropping a watch never holds the program up: that process runs the action
// again, less and less often, until it is done (a print service that is down or stuck is
// asked again once it answers) or a day has passed. Neither process outlives its task,
// and neither is left a zombie. Without a process to start (fork failed) the watch is
// empty: the job goes unwatched, the program goes on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

#include "console/platform/printer/printer_clock.h"

namespace console::printer {

enum class Outcome { Done, TryAgain };

// Sleeps for `length`, through any signal.
void pause_for(std::chrono::milliseconds length);

// What the tries after an abandonment are timed by: the clock that tells when a day is out,
// and the pause between two tries. The tests turn their own clock and wait for nothing.
struct TryPacing {
  Clock clock = steady_clock_now;
  std::function<void(std::chrono::milliseconds)> pause = pause_for;
};

class JobWatch {
 public:
  // Runs in a process of its own, after this one has let the job go: it may use only its
  // own copies and connections.
  using Action = std::function<Outcome()>;

  JobWatch() = default;  // watching nothing
  static JobWatch start(const Action& on_abandoned, const TryPacing& pacing = {});

  JobWatch(JobWatch&& other) noexcept;
  JobWatch& operator=(JobWatch&& other) noexcept;
  JobWatch(const JobWatch&) = delete;
  JobWatch& operator=(const JobWatch&) = delete;
  ~JobWatch();  // unsettled: abandoned, the action under way when this returns

  void settle();
  bool watching() const { return watcher_ > 0; }

 private:
  void end(bool settled);

  int pipe_ = -1;  // the write end
  pid_t watcher_ = -1;
};

}  // namespace console::printer
