# SPDX-License-Identifier: GPL-2.0-or-later
# The fatal report is written on the shell's own screen, not the program's text screen: it
# waits for one key, and the program then ends with the terminal as it was.
source "$(dirname "$0")/lib.sh" "$@"

start_shell 80 25
type_line 'cd "'"$SCRATCH"'"; stty -g > before; "'"$BINARY"'"; echo "status $?"; stty -g > after'
wait_for '^PROBE READY' 1
keys C-f
wait_for '^Hit any key to return to system$'
screen_text | grep -Eq '^Bad file name in line [0-9]+ of module probe    at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
  fail "no report line"
[[ $(tm display -p '#{alternate_on}') == 0 ]] || fail "the report is on the program's text screen"
# Keys typed during the short pause before the wait are dropped unseen, so press Up until
# the program has ended; the rest of its escape sequence must not reach the shell.
deadline=$((SECONDS + WAIT_LIMIT_S))
until screen_text | grep -q '^status 64$'; do
  ((SECONDS <= deadline)) || fail "the report took no key"
  keys Up
  for _ in 1 2 3 4 5 6 7 8; do screen_text | grep -q '^status 64$' && break; sleep 0.05; done
done
screen_text | grep -Fq '^[[A' && fail "a key was echoed on the report"
keys C-u
cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "terminal modes differ"
type_line 'echo "ready $((6 * 7))"'
wait_for '^ready 42$'
screen_text | grep -q '\[A' && fail "part of the key reached the shell"
echo PASS
