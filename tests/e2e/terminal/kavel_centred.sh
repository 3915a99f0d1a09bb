# SPDX-License-Identifier: GPL-2.0-or-later
# A terminal larger than 80x25 shows the screen centred, the border colour around it.
source "$(dirname "$0")/lib.sh" "$@"

start 100 30 "$BINARY"
top=2 left=10  # (30 - 25) / 2 and (100 - 80) / 2
wait_for 'Press SpaceBar to continue' $((22 + top))
expect_row $((5 + top)) "$(spaces $((11 + left)))╔$(repeat ═ 54)╗"
expect_row $((19 + top)) "$(spaces $((11 + left)))╚$(repeat ═ 54)╝"
expect_row $((22 + top)) "$(spaces $((23 + left)))   Press SpaceBar to continue"

keys Space
wait_for 'Enter Starting Month of Chart' $((10 + top))
expect_row $((10 + top)) "$(spaces $((17 + left)))Enter Starting Month of Chart [ 1 - 12 ]:"
# The analysis screens are black inside a red border.
row=$((10 + top))
expect_colours $row 1 "* 1"
expect_colours $row $left "* 1"
expect_colours $row $((left + 1)) "* 0"
expect_colours $row $((left + 18)) "11 0"
echo PASS
