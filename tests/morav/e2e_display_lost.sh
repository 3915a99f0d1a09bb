# SPDX-License-Identifier: GPL-2.0-or-later
# Losing the display while morav runs (its X server ends) ends morav with status 1 and one
# line on standard error, "morav: the display was lost": waiting at the title, and just
# after a month key, with the next chart being drawn.
source "$(dirname "$0")/e2e_lib.sh" "$@"
for when in at-the-title after-a-month-key; do
  rm -f "$SCRATCH/display"  # the number of the server before
  start_x
  start_morav
  if [[ $when == at-the-title ]]; then
    expect_page 1-title
  else
    to_first_chart
    xdotool key plus
  fi
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  wait_for_demo_end
  ((STATUS == 1)) || fail "losing the display $when, morav ended with $STATUS"
  [[ $(cat "$SCRATCH/err") == "morav: the display was lost" ]] ||
    fail "losing the display $when, morav did not say so in one line"
  [[ ! -s $SCRATCH/out ]] || fail "morav wrote on standard output"
  echo "$when: status $STATUS, $(cat "$SCRATCH/err")"
done
