# SPDX-License-Identifier: GPL-2.0-or-later
# kavel's title screen in an 80x25 terminal: the box, the banner lines, the colours, the
# hidden cursor, and the space bar leading to the first prompt with the cursor after it.
source "$(dirname "$0")/lib.sh" "$@"

start 80 25 "$BINARY"
wait_for 'Press SpaceBar to continue' 22

expect_row 5 "$(spaces 11)╔$(repeat ═ 54)╗"
for row in 6 7 8 9 10 12 14 15 17; do expect_row $row "$(spaces 11)║$(spaces 54)║"; done
screen_row 11 | grep -Eq "^ {11}║ {21} [A-Z]{9} {23}║$" || fail "row 11 holds no title word"
expect_row 13 "$(spaces 11)║$(spaces 19)  Version 2.2   $(spaces 19)║"
expect_row 19 "$(spaces 11)╚$(repeat ═ 54)╝"
expect_row 22 "$(spaces 23)   Press SpaceBar to continue"
for row in 1 2 3 4 20 21 23 24 25; do expect_row $row ""; done

# Yellow (bright, colour 11) on red (colour 1), inside and outside the box.
expect_colours 5 12 "11 1"
expect_colours 11 40 "11 1"
expect_colours 22 30 "11 1"
[[ $(tm display -p '#{cursor_flag}') == 0 ]] || fail "the cursor shows during the title"

keys Space
prompt="Enter Starting Month of Chart [ 1 - 12 ]: "
wait_for 'Enter Starting Month of Chart' 10
expect_row 10 "$(spaces 17)${prompt% }"
[[ $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}') == "1 $((17 + ${#prompt})) 9" ]] ||
  fail "the cursor is not after the prompt: $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}')"
type_line 7
wait_for 'Enter Starting Day of Chart' 12
expect_row 10 "$(spaces 17)${prompt}7"
echo PASS
