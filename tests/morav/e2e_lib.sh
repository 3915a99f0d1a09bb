# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by morav's end-to-end scripts: the window tests' lib.sh with morav in the demo's
# place, started in a folder of test title pictures, and the pages it should show made
# beforehand by morav_expected_pages. The window is moved to the screen's corner and made
# 1280x960, so the picture fills it and all of it is on the screen.
# Usage: source e2e_lib.sh MORAV SHOT_CHECK WINDOW_CLOSE TEST_PICTURES EXPECTED_PAGES SCRATCH_DIR

TEST_PICTURES=$(realpath "$4")
EXPECTED_PAGES=$(realpath "$5")
source "$(dirname "${BASH_SOURCE[0]}")/../window/lib.sh" "$1" "$2" "$3" "$6"
SHOWN_WIDTH=1280
SHOWN_HEIGHT=960

# The folder morav starts in, with both title pictures, and the expected pages in $PAGES.
RUN_DIR=$SCRATCH/run
PAGES=$SCRATCH/pages
mkdir -p "$RUN_DIR" "$PAGES"
"$TEST_PICTURES" "$RUN_DIR" || fail "no test pictures"
"$EXPECTED_PAGES" "$RUN_DIR" "$PAGES" || fail "no expected pages"

# watch_memory PID: while the process runs, stops it once its peak memory reaches
# MEMORY_LIMIT_KB, with a line saying so after its standard error; so a fault that makes it
# grow fails the test without taking the machine's memory.
watch_memory() {
  local pid=$1 peak
  while kill -0 "$pid" 2>/dev/null; do
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    if ((${peak:-0} >= MEMORY_LIMIT_KB)); then
      kill "$pid" 2>/dev/null
      echo "(the test stopped morav: it held $peak kB, the limit is $MEMORY_LIMIT_KB kB)" \
        >>"$SCRATCH/err"
      return
    fi
    sleep 0.02
  done
}

# stop_watching_memory: the watch of start_morav ended, so that what morav does on its way
# out (the sanitizer build's leak check at exit, say) is not taken for its reading's growth.
stop_watching_memory() {
  [[ -n ${WATCH_PID:-} ]] || return 0
  kill "$WATCH_PID" 2>/dev/null
  wait "$WATCH_PID" 2>/dev/null
  WATCH_PID=
}

# start_morav: morav in $RUN_DIR with its output in $SCRATCH/out and err; WINDOW is its
# window, sized and focused. With MEMORY_LIMIT_KB set, its memory is watched from the start.
start_morav() {
  (cd "$RUN_DIR" && exec "$DEMO") >"$SCRATCH/out" 2>"$SCRATCH/err" &
  DEMO_PID=$!
  WATCH_PID=
  if [[ -n ${MEMORY_LIMIT_KB:-} ]]; then
    watch_memory "$DEMO_PID" &
    WATCH_PID=$!
  fi
  find_window_of "$DEMO_PID" morav
  xdotool windowmove --sync "$WINDOW" 0 0 || fail "the window would not move"
  xdotool windowsize --sync "$WINDOW" "$SHOWN_WIDTH" "$SHOWN_HEIGHT" ||
    fail "the window would not resize"
  xdotool windowfocus --sync "$WINDOW" || fail "the window would not take the focus"
}

# expect_page NAME: until the window shows the expected page NAME; the matching shot stays
# in $SCRATCH/shot.ppm.
expect_page() {
  expect_picture "$PAGES/$1.pgm" 0 0 "$SHOWN_WIDTH" "$SHOWN_HEIGHT"
}

# wait_for_report REGEX: until morav's standard error has a line matching.
wait_for_report() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until grep -Eq -- "$1" "$SCRATCH/err"; do
    ((SECONDS <= deadline)) || fail "waited ${WAIT_LIMIT_S}s for /$1/ on standard error"
    sleep 0.05
  done
}

# wait_for_title PATTERN WHAT: until the window's title matches the glob PATTERN; the title
# follows the report on standard error, not with it. WHAT names the case in the failure.
wait_for_title() {
  local deadline=$((SECONDS + WAIT_LIMIT_S)) title
  until title=$(xdotool getwindowname "$WINDOW") && [[ $title == $1 ]]; do
    ((SECONDS <= deadline)) || fail "${2}the window's title says '$title'"
    sleep 0.05
  done
}

# From the title to the first month chart: a key, the birthday with its second date, Enter.
to_first_chart() {
  expect_page 1-title
  xdotool key space
  expect_page 2-birthday
  xdotool type "5/12/1960-3/1/1988"
  xdotool key Return
  expect_page 3-march-1988
}
