# SPDX-License-Identifier: GPL-2.0-or-later
# Closing the window ends morav at once with status 0 and no message: right after a month
# key (the next chart being drawn) and right after Escape (the dissolve under way).
source "$(dirname "$0")/e2e_lib.sh" "$@"
start_x
for key in plus Escape; do
  start_morav
  to_first_chart
  xdotool key "$key"
  "$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
  wait_for_demo_end
  ((STATUS == 0)) || fail "closed after $key, morav ended with $STATUS"
  [[ ! -s $SCRATCH/err ]] || fail "closed after $key, morav said something on standard error"
done
