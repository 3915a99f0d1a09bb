#!/usr/bin/env bash
# printer_bench.sh [BUILD_DIR]: the built kavel in tmux against a private print service.
#   1. wall time from the Enter at "Turn on printer and press ENTER" to the job file of a
#      10,000-day chart (budget 2 s);
#   2. kavel's CPU while the queue is paused and the recovery prompt waits (budget 1% of one
#      core, over 5 s).
# BUILD_DIR defaults to $BENCH_BUILD_DIR, else build/normal. Ends non-zero over a budget.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${BENCH_BUILD_DIR:-$here/../build/normal}}
kavel=$(realpath "$build/kavel/kavel") || exit 1
services=$here/../tests/e2e/print_service
work=$(mktemp -d /tmp/printer-bench.XXXXXX)
socket=printer-bench-$$
kBudgetSeconds=2
kBudgetCpuPercent=1
kCpuWindowSeconds=5

tm() { tmux -L "$socket" "$@"; }
finish() {
  tm kill-server 2>/dev/null
  "$services/stop" "$work/service"
  rm -rf -- "$work"
}
trap finish EXIT
"$services/start" "$work/service" >/dev/null || exit 1
source "$work/service/env"

wait_for() {  # wait_for REGEX: until the screen shows it, 20 s at most
  local deadline=$((SECONDS + 20))
  until tm capture-pane -p | grep -Eq -- "$1"; do
    ((SECONDS <= deadline)) || { echo "printer_bench: waited for /$1/" >&2; tm capture-pane -p >&2; exit 1; }
    sleep 0.01
  done
}

# kavel_at_printer_question: a new kavel up to "Turn on printer and press ENTER"; sets pid.
kavel_at_printer_question() {
  tm kill-server 2>/dev/null
  rm -f "$work/pid"
  (cd "$work" && tm new-session -d -x 80 -y 25 \
    env TERM=xterm-256color LANG=C.UTF-8 sh -c 'echo $$ > pid; exec "$0"' "$kavel")
  wait_for 'Press SpaceBar to continue'
  pid=$(cat "$work/pid")
  tm send-keys Space
  local -a answers=(1 10 1990 3 5 1960 10000 A)
  local -a questions=('Starting Month' 'Starting Day' 'Year for Chart' 'Month of Birth'
    'Day of Birth' 'Year of Birth' 'How many days' 'Enter selection: ')
  local i
  for i in "${!answers[@]}"; do
    wait_for "${questions[i]}"
    tm send-keys -l -- "${answers[i]}" && tm send-keys Enter
  done
  wait_for 'Enter Selection Number:'
  tm send-keys 2
  wait_for 'Turn on printer and press ENTER'
}

now() { date +%s.%N; }
calc() { awk "BEGIN { exit !($1) }"; }  # calc CONDITION: true when it holds
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

status=0
kavel_at_printer_question
start=$(now)
tm send-keys Enter
until find "$PRINT_SERVICE_JOBS" -maxdepth 1 -name 'job-*' | grep -q .; do
  calc "$(now) - $start > 30" && { echo "printer_bench: no job file" >&2; exit 1; }
  sleep 0.005
done
elapsed=$(awk "BEGIN { print $(now) - $start }")
printf 'printer_bench: 10000-day chart to the job file: %.3f s (budget %s s), %s bytes\n' \
  "$elapsed" "$kBudgetSeconds" "$(cat "$PRINT_SERVICE_JOBS"/job-* | wc -c)"
calc "$elapsed < $kBudgetSeconds" || status=1

cupsdisable "$PRINT_SERVICE_QUEUE"
kavel_at_printer_question
tm send-keys Enter
wait_for 'DEVICE NOT READY. FIX AND PRESS ENTER.'
before=$(cpu_ticks "$pid")
sleep "$kCpuWindowSeconds"
after=$(cpu_ticks "$pid")
percent=$(awk "BEGIN { print ($after - $before) * 100 / $(getconf CLK_TCK) / $kCpuWindowSeconds }")
printf 'printer_bench: kavel CPU while the paused queue prompt waits: %.2f%% of a core (budget %s%%)\n' \
  "$percent" "$kBudgetCpuPercent"
calc "$percent <= $kBudgetCpuPercent" || status=1
cupsenable "$PRINT_SERVICE_QUEUE"
exit $status
