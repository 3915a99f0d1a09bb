# SPDX-License-Identifier: GPL-2.0-or-later
# The terminal is given back however kavel ends: killed from outside by any signal that ends
# it, or by a crash signal,
# or by Ctrl+C (*Break*). The shell in the same pane then has its modes as before, the
# normal screen and a visible cursor, and takes commands again.
source "$(dirname "$0")/lib.sh" "$@"

start_shell 80 25
type_line 'ulimit -c 0; cd "'"$SCRATCH"'"'
wait_for '^\$ ?$'

# run_kavel: start kavel from the shell and wait for its title; KAVEL_PID is its pid.
run_kavel() {
  rm -f "$SCRATCH"/{pid,status,before,after}
  type_line 'clear; stty -g > before; sh -c '"'"'echo $$ > pid; exec "$0"'"'"' "'"$BINARY"'"'
  wait_for_file "$SCRATCH/pid"
  KAVEL_PID=$(cat "$SCRATCH/pid")
  wait_for 'Press SpaceBar to continue' 22
}

# expect_given_back STATUS: once kavel is gone, the shell's terminal is as it was.
expect_given_back() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while kill -0 "$KAVEL_PID" 2>/dev/null; do
    ((SECONDS <= deadline)) || fail "kavel did not end"
    sleep 0.05
  done
  # A separate command line: an interactive shell drops the rest of a line after SIGINT.
  type_line 'echo "status $?" > status; stty -g > after; echo "given back $((6 * 7))"'
  wait_for '^given back 42$'
  [[ $(cat "$SCRATCH/status") == status\ $1 ]] || fail "exit status $(cat "$SCRATCH/status"), expected $1"
  cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "terminal modes differ: $(cat "$SCRATCH/before") / $(cat "$SCRATCH/after")"
  [[ $(tm display -p '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}') == "0 1 0" ]] ||
    fail "screen, cursor or keypad modes not restored: $(tm display -p '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}')"
}

# signal and the status the shell reports for it (128 + its number)
for case in "TERM 143" "HUP 129" "INT 130" "QUIT 131" "SEGV 139" "BUS 135" "FPE 136" "ILL 132" "ABRT 134" \
  "USR1 138" "USR2 140" "ALRM 142" "VTALRM 154" "PROF 155" "IO 157" "PWR 158" "STKFLT 144" \
  "SYS 159" "TRAP 133" "PIPE 141"; do
  read -r signal status <<<"$case"
  echo "kill -$signal"
  run_kavel
  kill -"$signal" "$KAVEL_PID"
  expect_given_back "$status"
done

# Ctrl+C inside kavel is a key: *Break* ends the program with a status that is not 0.
run_kavel
keys C-c
expect_given_back '[1-9]*'
echo PASS
