# SPDX-License-Identifier: GPL-2.0-or-later
# Closing the window ends the program at once with status 0: waiting for a key, and waiting
# for a key press.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_demo console
"$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
wait_for_demo_end
((STATUS == 0)) || fail "closed while waiting for a key, the console demo ended with $STATUS"

start_demo text
xdotool key p
wait_for_line '^WAITING'
"$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
wait_for_demo_end
((STATUS == 0)) || fail "closed while waiting for a key press, the demo ended with $STATUS"
wait_for_line '^CLOSED'
