# SPDX-License-Identifier: GPL-2.0-or-later
# The first chart page with a birthday on it, all cycles, in colour: yellow on black under the
# legend, the greeting between the days, the Enter box in yellow on red over the last line.
# The page is kept as kavel-chart.png (tools/screenshots copies it for the README).
source "$(dirname "$0")/lib.sh" "$@"
PANE_PICTURE=$3

start 80 25 "$BINARY"
wait_for 'Press SpaceBar to continue' 22
keys Space
answer() { wait_for "$1"; type_line "$2"; }
answer 'Enter Starting Month of Chart' 3
answer 'Enter Starting Day of Chart' 1
answer 'Enter full Year for Chart' 1990
answer 'Enter Your Month of Birth' 3
answer 'Enter your Day of Birth' 5
answer 'Enter your full Year of Birth' 1960
answer 'How many days do you want displayed' 30
answer 'Enter selection: ' A
wait_for 'Enter Selection Number:'
expect_row 9 "$(spaces 22)March 1  1990 TO March 30  1990"
keys 1

wait_for 'Press ENTER to continue' 22
expect_row 1 "$(spaces 36)SYMBOLS"
expect_row 6 "$(spaces 28)I... Intellectual (33-Days)"
expect_row 8 "$(spaces 7)DATE$(spaces 9)(-)$(spaces 15)(X)$(spaces 18)(+)"
# Four days, the greeting and a blank line, six days; the last one under the box.
row=10
for day in 'Thu  Mar 1 ' 'Fri  Mar 2 ' 'Sat  Mar 3 ' 'Sun  Mar 4 ' greeting blank \
           'Mon  Mar 5 ' 'Tue  Mar 6 ' 'Wed  Mar 7 ' 'Thu  Mar 8 ' 'Fri  Mar 9 ' 'Sat  Mar 10 '; do
  case $day in
    greeting) expect_row $row "$(spaces 28)--- HAPPY  30  BIRTHDAY ---" ;;
    blank) expect_row $row "" ;;
    *)
      line=$(screen_row $row | sed 's/ *$//')
      [[ $line == "$day 1990 "* ]] || fail "row $row is '$line', expected the day '$day'"
      ((row == 21)) || [[ ${line:39:1} =~ [XPSI] ]] ||
        fail "column 40 of row $row holds neither the centre line nor a cycle: '$line'"
      ;;
  esac
  row=$((row + 1))
done
[[ $(screen_row 21) =~ ^'Sat  Mar 10  1990'\ +╔═{25}╗ ]] || fail "row 21 is '$(screen_row 21)'"
expect_row 22 "$(spaces 27)║ Press ENTER to continue ║"
expect_row 23 "$(spaces 27)╚$(repeat ═ 25)╝"
# Terminal colours: 11 bright yellow, 0 black, 1 red.
expect_colours 1 37 "11 0"
expect_colours 10 1 "11 0"
expect_colours 14 33 "11 0"
expect_colours 21 28 "11 1"
expect_colours 22 30 "11 1"

pane_picture kavel-chart
echo PASS
