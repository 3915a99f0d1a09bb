#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# printer_bench.sh [BUILD_DIR]: the built kavel in tmux against a private print service.
#   1. wall time from the Enter at "Turn on printer and press ENTER" to the job file of a
#      10,000-day chart, best of three; reference: lp of the same bytes through the same
#      service to a job file, best of three, measured in the same run (budget 2x lp);
#   2. kavel's CPU while the queue is paused and the recovery prompt waits (budget 1% of one
#      core, over 5 s); reference: a sleeping process over the same 5 s;
#   3. the memory growth while a 10,000,000-day chart goes to the print service (budget
#      8 MB); reference: the same chart to a file channel in the same run (printer_memory).
# Each figure is one line: FIGURE: VALUE UNIT (budget BUDGET; reference WHAT: VALUE).
# BUILD_DIR defaults to $BENCH_BUILD_DIR, else build/normal. Ends non-zero over a budget.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${BENCH_BUILD_DIR:-$here/../build/normal}}
kavel=$(realpath "$build/kavel/kavel") || exit 1
printer_memory=$(realpath "$build/bench/printer_memory") || exit 1
services=$here/../tests/e2e/print_service
work=$(mktemp -d /tmp/printer-bench.XXXXXX)
socket=printer-bench-$$
kBudgetTimesLp=2
kRuns=3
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

# The timing loops start no processes: microseconds from bash's clock, files by a glob.
micros() { echo "${EPOCHREALTIME/./}"; }
job_count() {
  local jobs=("$PRINT_SERVICE_JOBS"/job-*)
  [[ -e ${jobs[0]} ]] && count=${#jobs[@]} || count=0
}
# until_new_job BEFORE START: waits for a job file beyond BEFORE; prints seconds since START
# (microseconds).
until_new_job() {
  local count=0
  while job_count; ((count <= $1)); do
    (($(micros) - $2 < 30000000)) || { echo "printer_bench: no job file" >&2; exit 1; }
    sleep 0.001
  done
  awk "BEGIN { print ($(micros) - $2) / 1e6 }"
}
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

status=0
kavel_times=()
for ((run = 0; run < kRuns; run++)); do
  kavel_at_printer_question
  job_count
  before=$count
  start=$(micros)
  tm send-keys Enter
  kavel_times+=("$(until_new_job "$before" "$start")")
done
chart=$(ls -t "$PRINT_SERVICE_JOBS"/job-* | head -n 1)
cp -- "$chart" "$work/chart"
lp_times=()
for ((run = 0; run < kRuns; run++)); do
  job_count
  before=$count
  start=$(micros)
  lp -s -d "$PRINT_SERVICE_QUEUE" -- "$work/chart" || { echo "printer_bench: lp failed" >&2; exit 1; }
  lp_times+=("$(until_new_job "$before" "$start")")
done
kavel_best=$(best "${kavel_times[@]}")
lp_best=$(best "${lp_times[@]}")
budget=$(awk "BEGIN { print $lp_best * $kBudgetTimesLp }")
printf 'kavel 10000-day chart to the job file (%s bytes): %.3f s (budget %.3f s; reference lp of the same bytes: %.3f s)\n' \
  "$(wc -c <"$work/chart")" "$kavel_best" "$budget" "$lp_best"
calc "$kavel_best <= $budget" || status=1

cupsdisable "$PRINT_SERVICE_QUEUE"
kavel_at_printer_question
tm send-keys Enter
wait_for 'DEVICE NOT READY. FIX AND PRESS ENTER.'
sleep $((kCpuWindowSeconds + 2)) &
idle=$!
before=$(cpu_ticks "$pid")
idle_before=$(cpu_ticks "$idle")
sleep "$kCpuWindowSeconds"
after=$(cpu_ticks "$pid")
idle_after=$(cpu_ticks "$idle")
kill "$idle" 2>/dev/null
percent() { awk "BEGIN { print ($2 - $1) * 100 / $(getconf CLK_TCK) / $kCpuWindowSeconds }"; }
kavel_percent=$(percent "$before" "$after")
idle_percent=$(percent "$idle_before" "$idle_after")
printf 'kavel CPU at the paused queue'"'"'s prompt: %.2f %% of a core (budget %s %%; reference a sleeping process: %.2f %%)\n' \
  "$kavel_percent" "$kBudgetCpuPercent" "$idle_percent"
calc "$kavel_percent <= $kBudgetCpuPercent" || status=1
cupsenable "$PRINT_SERVICE_QUEUE"
tm kill-server 2>/dev/null
cancel -a "$PRINT_SERVICE_QUEUE" 2>/dev/null

"$printer_memory" || status=1
exit $status
