# SPDX-License-Identifier: GPL-2.0-or-later
# The known graphics page and text screen arrive pixel for pixel, scaled to the nearest pixel
# in a window whose size is no whole multiple of the picture, letterboxed in the border colour.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_demo graphics

# 1003x701: the 4:3 picture is 934x701 (701 * 4 / 3), 34 pixels in from the left.
xdotool windowsize --sync "$WINDOW" 1003 701 || fail "the window would not resize"
expect_picture graphics 34 0 934 701
xdotool key t
wait_for_line '^SHOWING text'
expect_picture text 34 0 934 701

# Too tall for its width: bars above and below, 901 * 3 / 4 = 675 rows, 12 down.
xdotool windowsize --sync "$WINDOW" 901 700 || fail "the window would not resize"
expect_picture text 0 12 901 675
xdotool key g
wait_for_line '^SHOWING graphics' 2
expect_picture graphics 0 12 901 675
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
