# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the window end-to-end scripts: a private X server per test (Xvfb on a display
# number it picks itself), waiting for what the demo says or the screen shows (never for a
# fixed time), and plain failure messages.
# Usage: source lib.sh DEMO SHOT_CHECK WINDOW_CLOSE SCRATCH_DIR

set -u
DEMO=$(realpath "$1")
SHOT_CHECK=$(realpath "$2")
WINDOW_CLOSE=$(realpath "$3")
SCRATCH=$4
WAIT_LIMIT_S=${WAIT_LIMIT_S:-30}  # a limit for failures only
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (tools/setup installs xvfb, xdotool and imagemagick)"
    exit 77
  fi
done

XVFB_PID=
DEMO_PID=
DEMO_ENVIRONMENT=()  # NAME=VALUE settings for the demo alone
cleanup() {
  [[ -n $DEMO_PID ]] && kill "$DEMO_PID" 2>/dev/null
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- demo said ---" >&2
  cat "$SCRATCH/out" >&2 2>/dev/null
  cat "$SCRATCH/err" >&2 2>/dev/null
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/private_x.sh"

# A private X server; DISPLAY names it from here on, for SDL too.
start_x() {
  start_xvfb
  export SDL_VIDEODRIVER=x11
  # The checks read model pixels at their centres: whole blocks of them, unblended.
  export MORAV_SCALE=nearest
}

# start_demo ARGS...: the demo with its output in $SCRATCH/out; WINDOW is its window.
start_demo() {
  # env runs the demo in its own process, so DEMO_PID is the demo's.
  env "${DEMO_ENVIRONMENT[@]}" "$DEMO" "$@" >"$SCRATCH/out" 2>"$SCRATCH/err" &
  DEMO_PID=$!
  wait_for_line '^SHOWING'
  WINDOW=$(xdotool search --sync --pid "$DEMO_PID" --onlyvisible 2>/dev/null | head -n 1)
  [[ -n $WINDOW ]] || fail "no window of the demo"
  xdotool windowfocus --sync "$WINDOW" || fail "the window would not take the focus"
}

# wait_for_line REGEX [COUNT]: until the demo's output has COUNT (1) lines matching.
wait_for_line() {
  local pattern=$1 count=${2:-1} deadline=$((SECONDS + WAIT_LIMIT_S))
  while ((SECONDS <= deadline)); do
    (($(grep -Ec -- "$pattern" "$SCRATCH/out") >= count)) && return 0
    sleep 0.05
  done
  fail "waited ${WAIT_LIMIT_S}s for /$pattern/ x$count"
}

last_line() { tail -n 1 "$SCRATCH/out"; }

# wait_for_demo_end: the demo's exit status in STATUS.
wait_for_demo_end() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while kill -0 "$DEMO_PID" 2>/dev/null; do
    ((SECONDS <= deadline)) || fail "the demo did not end"
    sleep 0.05
  done
  wait "$DEMO_PID"
  STATUS=$?
  DEMO_PID=
}

# expect_picture graphics|text X Y WIDTH HEIGHT: until a screenshot of the window matches.
expect_picture() {
  local deadline=$((SECONDS + WAIT_LIMIT_S)) verdict=""
  while ((SECONDS <= deadline)); do
    # import can wait for ever on a window that is gone.
    [[ -z $DEMO_PID ]] || kill -0 "$DEMO_PID" 2>/dev/null || fail "ended before the $1 picture"
    import -window "$WINDOW" -depth 8 "ppm:$SCRATCH/shot.ppm" 2>/dev/null &&
      verdict=$("$SHOT_CHECK" "$SCRATCH/shot.ppm" "$@") && return 0
    sleep 0.1
  done
  fail "the $1 picture at $2,$3 ${4}x$5: $verdict"
}
