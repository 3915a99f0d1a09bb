# SPDX-License-Identifier: GPL-2.0-or-later
# A whole 60-day chart of all cycles on the screen: the dialogue, six pages with their
# Enter waits, the birthday greeting, and the Another Analysis question ending the program.
source "$(dirname "$0")/lib.sh" "$@"

start 80 25 bash -c '"$0"; echo "$?" > "$1/status"' "$BINARY" "$SCRATCH"
wait_for 'Press SpaceBar to continue' 22
keys Space
answer() { wait_for "$1"; type_line "$2"; }
answer 'Enter Starting Month of Chart' 1
answer 'Enter Starting Day of Chart' 10
answer 'Enter full Year for Chart' 1990
answer 'Enter Your Month of Birth' 3
answer 'Enter your Day of Birth' 5
answer 'Enter your full Year of Birth' 1960
answer 'How many days do you want displayed' 60
answer 'Enter selection: ' A
wait_for 'Enter Selection Number:'
expect_row 2 "$(spaces 23)Your Birthday is March 5  1960"
expect_row 9 "$(spaces 22)January 10  1990 TO March 10  1990"
keys 1

legend_and_heads() {
  expect_row 1 "$(spaces 36)SYMBOLS"
  expect_row 4 "$(spaces 28)P... Physical (23-Days)"
  expect_row 8 "$(spaces 7)DATE$(spaces 9)(-)$(spaces 15)(X)$(spaces 18)(+)"
}
enter_box() {
  expect_row 21 "$(spaces 27)╔$(repeat ═ 25)╗"
  expect_row 22 "$(spaces 27)║ Press ENTER to continue ║"
  expect_row 23 "$(spaces 27)╚$(repeat ═ 25)╝"
}
# First day of each page: 10 lines on the first page, then 11.
day_lines() { screen_text | grep -E '^(Mon|Tue|Wed|Thu|Fri|Sat|Sun)  '; }
for first in 'Wed  Jan 10  1990' 'Sat  Jan 20  1990' 'Wed  Jan 31  1990' \
             'Sun  Feb 11  1990' 'Thu  Feb 22  1990' 'Mon  Mar 5  1990'; do
  wait_for "^$first "
  wait_for 'Press ENTER to continue' 22
  legend_and_heads
  enter_box
  [[ $first != Mon* ]] || expect_row 10 "$(spaces 28)--- HAPPY  30  BIRTHDAY ---"
  while IFS= read -r line; do
    ((${#line} <= 65)) || fail "a chart line is longer than 65 characters: '$line'"
    [[ ${line:39:1} =~ [XPSI] ]] || fail "column 40 holds neither the centre line nor a cycle: '$line'"
  done < <(day_lines)
  last_page=$(day_lines)
  keys Enter
done
# The last page: the birthday greeting above its day, the last chart day at the end.
[[ $(head -1 <<<"$last_page") == 'Mon  Mar 5  1990 '* ]] || fail "the last page starts with '$last_page'"
[[ $(tail -1 <<<"$last_page") == 'Sat  Mar 10  1990 '* ]] || fail "the chart ends on '$last_page'"

wait_for 'Another Analysis Y/N' 12
expect_row 11 "$(spaces 27)╔$(repeat ═ 23)╗"
expect_row 12 "$(spaces 27)║ Another Analysis Y/N: ║"
expect_row 13 "$(spaces 27)╚$(repeat ═ 23)╝"
keys n
wait_for_file "$SCRATCH/status"
[[ $(cat "$SCRATCH/status") == 0 ]] || fail "kavel ended with status $(cat "$SCRATCH/status")"
echo PASS
