# SPDX-License-Identifier: GPL-2.0-or-later
# A whole run in the window: the title, the birthday, the month chart and its four moves,
# Escape through the dissolves to the second title, a key, and the end with status 0. The
# first chart's screenshot is kept as morav-month.png (tools/screenshots copies it).
source "$(dirname "$0")/e2e_lib.sh" "$@"
start_x
start_morav
to_first_chart
import -window "$WINDOW" -depth 8 -strip png:"$SCRATCH/morav-month.png" ||
  fail "no screenshot of the chart"
xdotool key plus
expect_page 4-april-1988
xdotool key minus
expect_page 5-march-1988
xdotool key Prior
expect_page 6-march-1989
xdotool key Next
expect_page 7-march-1988
xdotool key Escape
expect_page 8-title
xdotool key space
wait_for_demo_end
((STATUS == 0)) || fail "morav ended with $STATUS"
[[ ! -s $SCRATCH/err ]] || fail "morav said something on standard error"
