# SPDX-License-Identifier: GPL-2.0-or-later
# A title picture missing from the folder: morav draws nothing, reports "File not found"
# (error 53) on standard error, in the window and in the window's title, waits for a key
# (or the window's close), says on standard error which picture it missed in which folder
# and ends with status 53. The upper picture's case ends with a key; the lower's with
# the window closed as soon as the report is there, most often in the pause before its wait.
source "$(dirname "$0")/e2e_lib.sh" "$@"
start_x

# press_until_end: a key every so often until morav ends; keys that come within the short
# pause before the report's wait are passed over there, so one key alone could be lost.
press_until_end() {
  local deadline=$((SECONDS + WAIT_LIMIT_S)) tries
  while kill -0 "$DEMO_PID" 2>/dev/null; do
    ((SECONDS <= deadline)) || fail "morav did not end on a key"
    xdotool key space
    for tries in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$DEMO_PID" 2>/dev/null || break
      sleep 0.05
    done
  done
}

for missing in morav.lgt morav.lgb; do
  "$TEST_PICTURES" "$RUN_DIR" || fail "no test pictures"
  rm "$RUN_DIR/$missing"
  start_morav
  wait_for_report '^File not found in line [0-9]+ of module morav +at address '
  if [[ $missing == morav.lgt ]]; then
    wait_for_title 'morav: File not found in line * (press a key)'
    expect_page "missing-$missing"
    press_until_end
  else
    "$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
  fi
  wait_for_demo_end
  ((STATUS == 53)) || fail "without $missing morav ended with $STATUS"
  # The report as it always was, then, once the window is gone, the line it cannot say.
  folder=$(cd "$RUN_DIR" && pwd -P)
  [[ $(tail -n 2 "$SCRATCH/err") == "Hit any key to return to system
morav: the title picture $missing is missing from $folder" ]] ||
    fail "standard error ends: $(tail -n 2 "$SCRATCH/err")"
  [[ ! -s $SCRATCH/out ]] || fail "morav wrote on standard output"
  echo "without $missing:"
  cat "$SCRATCH/err"
done
