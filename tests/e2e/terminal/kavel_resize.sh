# SPDX-License-Identifier: GPL-2.0-or-later
# A terminal too small for the screen shows a notice; keys typed meanwhile are kept; the
# screen comes back whole, centred, when the terminal is made big enough again.
source "$(dirname "$0")/lib.sh" "$@"

start 70 20 "$BINARY"
wait_for 'Please make this terminal at least 80 columns by 25 rows \(now 70x20\)'
keys Space  # kept until the title can be seen
tm resize-window -x 80 -y 25
wait_for 'Enter Starting Month of Chart' 10
expect_row 10 "$(spaces 17)Enter Starting Month of Chart [ 1 - 12 ]:"

tm resize-window -x 60 -y 30
wait_for '\(now 60x30\)'
tm send-keys -l 12
tm resize-window -x 100 -y 30
wait_for 'Enter Starting Month of Chart \[ 1 - 12 \]: 12$' 12
expect_row 12 "$(spaces 27)Enter Starting Month of Chart [ 1 - 12 ]: 12"
screen_text | grep -q 'Please make' && fail "the notice is still shown"
[[ $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}') == "1 71 11" ]] ||
  fail "the cursor is not after the typed answer: $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}')"
echo PASS
