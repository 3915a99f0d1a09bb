# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl+C stops a program that is busy printing and reads no keys: *Break*, status 130,
# and the terminal as it was.
source "$(dirname "$0")/lib.sh" "$@"

start_shell 80 25
type_line 'cd "'"$SCRATCH"'"; stty -g > before; "'"$BINARY"'"; echo "status $?"; stty -g > after'
wait_for '^PROBE READY' 1
keys C-b
wait_for 'busy busy busy'
keys C-c
wait_for '^status 130$'
screen_text | grep -q '\*Break\*' || fail "no *Break* shown"
cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "terminal modes differ"
[[ $(tm display -p '#{alternate_on} #{cursor_flag}') == "0 1" ]] || fail "screen or cursor not restored"
echo PASS
