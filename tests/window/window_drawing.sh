# SPDX-License-Identifier: GPL-2.0-or-later
# What the console draws on the graphics screen arrives in the window pixel for pixel, and a
# later drawing that changes a band of rows arrives too, with the rest of the page kept.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_demo drawing

# 777x555: the 4:3 picture is 740x555, 18 pixels in from the left.
xdotool windowsize --sync "$WINDOW" 777 555 || fail "the window would not resize"
expect_picture drawing1 18 0 740 555
xdotool key n
wait_for_line '^SHOWING drawing 2'
expect_picture drawing2 18 0 740 555
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
