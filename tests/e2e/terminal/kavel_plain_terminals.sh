# SPDX-License-Identifier: GPL-2.0-or-later
# Terminals that cannot show everything: without a UTF-8 locale the boxes are drawn in
# ASCII; with 8 colours bright yellow is yellow in bold; without colours the red screen
# is reverse video. The program runs the same on each.
source "$(dirname "$0")/lib.sh" "$@"

# locale, TERM, then checks of the title screen
title_on() {
  start 80 25 env LC_ALL="$1" LANG="$1" TERM="$2" "$BINARY"
  wait_for 'Press SpaceBar to continue' 22
}

title_on C xterm
expect_row 5 "$(spaces 11)+$(repeat - 54)+"
expect_row 6 "$(spaces 11)|$(spaces 54)|"
expect_row 19 "$(spaces 11)+$(repeat - 54)+"
expect_colours 5 12 "3 1"
tm capture-pane -p -e -S 4 -E 4 | grep -Eq $'\e\\[([0-9;]*;)?1(;[0-9;]*)?m' || fail "bright yellow is not bold on 8 colours"
keys Space
wait_for 'Enter Starting Month of Chart' 10
cleanup
SOCKET+=-second  # the first server may still be on its way out

title_on C.UTF-8 vt100
expect_row 5 "$(spaces 11)╔$(repeat ═ 54)╗"
tm capture-pane -p -e -S 4 -E 4 | grep -Eq $'\e\\[([0-9;]*;)?7(;[0-9;]*)?m' || fail "the red screen is not in reverse video"
keys Space
wait_for 'Enter Starting Month of Chart' 10
echo PASS
