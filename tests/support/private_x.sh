# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the end-to-end scripts that run under an X server of their own: starting it (Xvfb
# on a display number it picks itself) and waiting for a process's window.
# The sourcing script gives SCRATCH (a folder of its own), WAIT_LIMIT_S (a limit for failures
# only) and fail MESSAGE, and stops XVFB_PID when it ends.

# start_xvfb: a private X server; DISPLAY names it from here on.
start_xvfb() {
  # -noreset: a client that comes and goes (xdotool) must not leave the next one to find the
  # server resetting.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1080x24 3>"$SCRATCH/display" \
    2>"$SCRATCH/xvfb.log" &
  XVFB_PID=$!
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until [[ -s $SCRATCH/display ]]; do
    ((SECONDS <= deadline)) || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$SCRATCH/xvfb.log")"
    sleep 0.05
  done
  DISPLAY=:$(head -n 1 "$SCRATCH/display")
  export DISPLAY
  unset WAYLAND_DISPLAY
}

# find_window_of PID NAME: until the process PID (called NAME in failures) shows a window;
# WINDOW names it.
find_window_of() {
  local pid=$1 name=$2 deadline=$((SECONDS + WAIT_LIMIT_S))
  WINDOW=
  until [[ -n $WINDOW ]]; do
    ((SECONDS <= deadline)) || fail "no window of $name"
    kill -0 "$pid" 2>/dev/null || fail "$name ended before its window showed"
    sleep 0.05
    WINDOW=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -n 1)
  done
}
