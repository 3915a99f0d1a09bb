# SPDX-License-Identifier: GPL-2.0-or-later
# Without a terminal, or on one that cannot move the cursor or is unknown, kavel says so
# in one line and fails, leaving the terminal as it was.
source "$(dirname "$0")/lib.sh" "$@"

check() {
  local what=$1 status
  shift
  "$@"
  status=$?
  ((status != 0)) || fail "$what: exit status 0"
  [[ $(wc -l <"$SCRATCH/err") == 1 ]] || fail "$what: not one line: $(cat "$SCRATCH/err")"
  grep -q '^kavel: .*terminal' "$SCRATCH/err" || fail "$what: unclear message: $(cat "$SCRATCH/err")"
  [[ ! -s $SCRATCH/out ]] || fail "$what: wrote to standard output"
}
check "no terminal at all" bash -c '"$0" </dev/null >"$1/out" 2>"$1/err"' "$BINARY" "$SCRATCH"
check "output to a file" bash -c '"$0" >"$1/out" 2>"$1/err"' "$BINARY" "$SCRATCH"

start_shell 80 25
type_line 'cd "'"$SCRATCH"'"'
for terminal in dumb no-such-terminal; do
  rm -f "$SCRATCH"/{out,err,status,before,after}
  type_line 'stty -g > before; TERM='"$terminal"' "'"$BINARY"'" 2> err; echo $? > status; stty -g > after'
  wait_for_file "$SCRATCH/after"
  [[ $(cat "$SCRATCH/status") == 1 ]] || fail "TERM=$terminal: exit status $(cat "$SCRATCH/status")"
  [[ $(wc -l <"$SCRATCH/err") == 1 ]] && grep -q "^kavel: .*TERM=$terminal" "$SCRATCH/err" ||
    fail "TERM=$terminal: unclear message: $(cat "$SCRATCH/err")"
  cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "TERM=$terminal: terminal modes changed"
done
echo PASS
