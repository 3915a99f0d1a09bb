# Without a terminal kavel says so in one line and fails, touching nothing else.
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
echo PASS
