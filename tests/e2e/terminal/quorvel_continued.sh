# SPDX-License-Identifier: GPL-2.0-or-later
# quorvel's print question takes one key without Enter also after Ctrl+Z and `fg`, although
# the shell puts its own line mode back while the program is stopped; and once quorvel has
# ended, the shell's terminal modes are as they were.
source "$(dirname "$0")/lib.sh" "$@"

start_shell 100 30
type_line 'cd "'"$SCRATCH"'"; stty -g > before'
wait_for '^\$ ?$'
# The wrapper tells when quorvel has ended; a stopped job leaves it waiting.
type_line 'sh -c '"'"'"$0"; echo "quorvel ended with status $?"; stty -g > after'"'"' "'"$BINARY"'"'
wait_for 'Enter the name for the chart:'
type_line 'Anna'
wait_for 'Date of birth:'
type_line '01/01/60'
wait_for 'Date to begin the chart'
keys Enter
wait_for 'Date to end the chart'
keys Enter
wait_for 'Enter the filename for the chart'
type_line 'continued.BIO'
wait_for '\[Y\]es or \[N\]o\?'

keys C-z
wait_for 'Stopped'
type_line 'fg'
wait_for '^sh -c'
keys n
wait_for 'quorvel ended with status 0'
[[ -s $SCRATCH/continued.BIO ]] || fail "no chart file"
cmp -s "$SCRATCH/before" "$SCRATCH/after" ||
  fail "terminal modes differ: $(cat "$SCRATCH/before") / $(cat "$SCRATCH/after")"
echo ok
