# SPDX-License-Identifier: GPL-2.0-or-later
# kavel_prints.sh CASE KAVEL KAVEL_PAPER STATE_DIR SCRATCH: kavel in tmux prints through the
# private print service, and the job file holds exactly the paper of the analysis (from
# KAVEL_PAPER), whatever faults the case drives the queue or the service through on the way
# (paused, out of paper, stuck, restarted, with kavel's memory limited): each fault one
# prompt, Enter after it is cleared, the whole chart once and no other job left in the
# queue; or, for what no Enter mends, the fatal report; or, for kavel killed or stopped
# with Ctrl+C during a job it cannot finish, no job printed and none left behind.
case_name=$1
paper_tool=$(realpath "$3")
state=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../terminal/lib.sh" "$2" "$5"
source "$state/env"
services=$here/../print_service
PROMPT='DEVICE NOT READY. FIX AND PRESS ENTER.'
KAVEL_PID=
BLOCKER=

# Whatever happened, the queue is left ready for the next test.
restore_queue() {
  [[ -n $KAVEL_PID ]] && kill -CONT "$KAVEL_PID" 2>/dev/null
  [[ -f $state/cupsd.pid ]] && kill -CONT "$(cat "$state/cupsd.pid")" 2>/dev/null
  rm -f "$PRINT_SERVICE_JOBS/media-empty"
  "$services/start" "$state" resume >/dev/null
  lpadmin -p "$PRINT_SERVICE_QUEUE" -u allow:all
  cupsenable "$PRINT_SERVICE_QUEUE"
  cupsaccept "$PRINT_SERVICE_QUEUE"
  cancel -a "$PRINT_SERVICE_QUEUE" 2>/dev/null
}
trap 'cleanup; restore_queue' EXIT

job_files() { find "$PRINT_SERVICE_JOBS" -maxdepth 1 -name 'job-*' -printf '%f\n' | sort; }
JOBS_BEFORE=$(job_files)
new_jobs() { comm -13 <(echo "$JOBS_BEFORE") <(job_files) | grep -vx "job-$BLOCKER" | sort -t- -k2 -n; }

# wait_for_jobs COUNT: until COUNT new job files have come (a job file is complete once there).
wait_for_jobs() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while (($(new_jobs | grep -c .) < $1)); do
    ((SECONDS <= deadline)) || { lpstat -t; fail "waited ${WAIT_LIMIT_S}s for $1 job file(s)"; }
    sleep 0.05
  done
}

# expect_paper JOB ANSWERS...: the job file holds exactly the paper of that analysis.
expect_paper() {
  local job=$PRINT_SERVICE_JOBS/$1
  shift
  "$paper_tool" "$@" >"$SCRATCH/expected" || fail "kavel_paper failed"
  cmp -- "$SCRATCH/expected" "$job" >&2 ||
    fail "$1 differs from the paper: $(wc -c <"$job") bytes, expected $(wc -c <"$SCRATCH/expected")"
}

# kavel in the pane under a shell without job control (so that holding kavel with SIGSTOP
# does not hand the terminal to the shell), in the scratch folder, where a plain "LPT1"
# file would land. The terminal modes are saved before and after it. KAVEL_ENV: settings
# for kavel's environment.
KAVEL_ENV=()
start_kavel() {
  cat >"$SCRATCH/run" <<'RUN'
cd "$(dirname "$0")" || exit 1
stty -g >before
sh -c 'echo $$ >pid; exec "$0"' "$1"
echo "status $?" >status.part
stty -g >after
mv status.part status
exec sleep 600  # the pane stays alive for a look at its modes
RUN
  start 80 25 env "${KAVEL_ENV[@]}" bash "$SCRATCH/run" "$BINARY"
  wait_for_file "$SCRATCH/pid"
  KAVEL_PID=$(cat "$SCRATCH/pid")
  wait_for 'Press SpaceBar to continue' 22
  keys Space
}

# analysis ANSWERS...: the dialogue up to "Turn on printer and press ENTER".
analysis() {
  local question
  local -a questions=('Enter Starting Month of Chart' 'Enter Starting Day of Chart'
    'Enter full Year for Chart' 'Enter Your Month of Birth' 'Enter your Day of Birth'
    'Enter your full Year of Birth' 'How many days do you want displayed' 'Enter selection: ')
  for question in "${questions[@]}"; do
    wait_for "$question"
    type_line "$1"
    shift
  done
  wait_for 'Enter Selection Number:'
  keys 2
  wait_for 'Turn on printer and press ENTER' 16
}

# expect_prompt ROW: the recovery prompt there from column 1, at the cursor, in the colours
# of the printing notice above it (yellow on red), which stays on the screen.
expect_prompt() {
  wait_for "^$PROMPT" "$1"
  expect_colours "$1" 1 "11 1"
  wait_for ' Printing\. Please Wait ' 12
}

# hold_mid_chart: returns with kavel stopped while its job streams (the job exists once the
# first block is handed over); the long chart is far from done by then.
hold_mid_chart() {
  until_job_streams
  kill -STOP "$KAVEL_PID"
}

until_job_streams() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until lpstat -o "$PRINT_SERVICE_QUEUE" | grep -q .; do
    ((SECONDS <= deadline)) || fail "kavel's job did not appear"
    sleep 0.01
  done
}

# hold_service_mid_chart: the print service stopped (SIGSTOP, as a stuck scheduler) while
# kavel's job streams; kavel goes on until the service's connection is full.
hold_service_mid_chart() {
  hold_mid_chart
  SERVICE_PID=$(cat "$state/cupsd.pid")
  kill -STOP "$SERVICE_PID"
  kill -CONT "$KAVEL_PID"
}

# blocked_on_service: until kavel waits for the stopped service to answer: asleep in poll,
# or, where the kernel does not tell where a process sleeps, asleep on two looks in a row.
blocked_on_service() {
  local deadline=$((SECONDS + WAIT_LIMIT_S)) where state before=
  while ((SECONDS <= deadline)); do
    where=$(cat "/proc/$KAVEL_PID/wchan" 2>/dev/null)
    [[ $where == *poll* ]] && return 0
    state=$(awk '{ print $3 }' "/proc/$KAVEL_PID/stat" 2>/dev/null)
    if [[ -z $where || $where == 0 ]]; then
      [[ $state == S && $before == S ]] && return 0
      before=$state
    fi
    sleep 0.1
  done
  fail "kavel never waited for the stopped service"
}

# queue_empties: until no job of kavel's is left in the queue, held or waiting.
queue_empties() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while lpstat -o "$PRINT_SERVICE_QUEUE" | grep -q .; do
    ((SECONDS <= deadline)) || fail "a job left in the queue: $(lpstat -o "$PRINT_SERVICE_QUEUE")"
    sleep 0.05
  done
}

# within SECONDS COMMAND...: the command (a wait) with that limit in place of the default.
within() {
  local limit=$1
  shift
  local saved=$WAIT_LIMIT_S
  WAIT_LIMIT_S=$limit
  "$@"
  WAIT_LIMIT_S=$saved
}

wait_for_reason() {  # wait_for_reason PRESENT|ABSENT KEYWORD
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while ((SECONDS <= deadline)); do
    if lpstat -l -p "$PRINT_SERVICE_QUEUE" | grep -q -- "$2"; then
      [[ $1 == PRESENT ]] && return 0
    else
      [[ $1 == ABSENT ]] && return 0
    fi
    sleep 0.05
  done
  fail "printer-state-reasons: waited for $2 to be $1"
}

# given_back: the pane shows the shell's screen with its cursor and the terminal modes are
# those from before kavel.
given_back() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until [[ $(tm display -p '#{alternate_on} #{cursor_flag}') == "0 1" ]]; do
    ((SECONDS <= deadline)) || fail "screen or cursor not given back"
    sleep 0.05
  done
  wait_for_file "$SCRATCH/after"
  cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "terminal modes not given back"
}

# expect_fatal_end MESSAGE: kavel's fatal report for that error, no recovery prompt, an
# unsuccessful status, the terminal given back and no job printed.
expect_fatal_end() {
  wait_for "$1 in line"
  [[ $(screen_text) != *"$PROMPT"* ]] || fail "the recovery prompted for: $1"
  # A key typed before the report waits for one is dropped: type until it ends.
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until [[ -e $SCRATCH/status ]]; do
    ((SECONDS <= deadline)) || fail "kavel did not end after the report"
    keys x
    sleep 0.1
  done
  [[ $(cat "$SCRATCH/status") =~ ^status\ [1-9][0-9]*$ ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
  given_back
  [[ -z $(new_jobs) ]] || fail "a job was printed: $(new_jobs)"
}

# expect_killed STATUS: kavel ended by the signal, the terminal given back, and its open job
# cancelled at once rather than left waiting in the queue for the rest of its document.
expect_killed() {
  wait_for_file "$SCRATCH/status"
  [[ $(cat "$SCRATCH/status") == "status $1" ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
  given_back
  queue_empties
  [[ -z $(new_jobs) ]] || fail "a job was printed: $(new_jobs)"
}

finish_kavel() {
  wait_for 'Another Analysis Y/N' 12
  keys n
  wait_for_file "$SCRATCH/status"
  [[ $(cat "$SCRATCH/status") == 'status 0' ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
  [[ ! -e $SCRATCH/LPT1 ]] || fail "the chart went to a plain file LPT1, not to the printer"
}

# limit_memory MEGABYTES: kavel's address space from now on, that much above what it uses.
limit_memory() {
  local used
  used=$(awk '/^VmSize:/ { print $2 }' "/proc/$KAVEL_PID/status")
  [[ -n $used ]] || fail "kavel's memory could not be read"
  prlimit --pid "$KAVEL_PID" --as=$(((used + $1 * 1024) * 1024)) || fail "prlimit failed"
}

CHART=(1 10 1990 3 5 1960 60 A)
LONG=(1 10 1990 3 5 1960 300000 A)  # 20 MB: a good part of a second to stream

case $case_name in
  chart)
    start_kavel
    analysis "${CHART[@]}"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${CHART[@]}"
    # The paper of the scripted run, checked against lines of the screen chart.
    grep -q $'^Wed  Jan 10  1990 ' "$SCRATCH/expected" || fail "the paper lacks the first day"
    grep -q -e '--- HAPPY  30  BIRTHDAY ---' "$SCRATCH/expected" || fail "the paper lacks the greeting"
    ;;
  paused)
    # Paused before printing starts: met by the first block, under the printing notice.
    cupsdisable "$PRINT_SERVICE_QUEUE"
    start_kavel
    analysis "${CHART[@]}"
    keys Enter
    expect_prompt 14
    cupsenable "$PRINT_SERVICE_QUEUE"
    keys Enter
    finish_kavel
    [[ $(screen_row 15) != *"$PROMPT"* ]] || fail "a second prompt"
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${CHART[@]}"
    ;;
  media_empty)
    # Paper runs out while a long chart streams: kavel is held once its job exists, a job of
    # another user then reaches the backend, which reports media-empty until it is cleared.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_mid_chart
    touch "$PRINT_SERVICE_JOBS/media-empty"
    BLOCKER=$(echo "another user's page" | lp -t blocker | sed -n 's/^request id is [^ ]*-\([0-9]*\) .*/\1/p')
    [[ -n $BLOCKER ]] || fail "the other job was not taken"
    wait_for_reason PRESENT media-empty-error
    kill -CONT "$KAVEL_PID"
    expect_prompt 14
    rm -f "$PRINT_SERVICE_JOBS/media-empty"
    wait_for_reason ABSENT media-empty-error
    keys Enter
    finish_kavel
    [[ $(screen_row 15) != *"$PROMPT"* ]] || fail "a second prompt"
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${LONG[@]}"
    ;;
  service_down)
    start_kavel
    analysis "${CHART[@]}"
    "$services/stop" "$state" keep
    keys Enter
    expect_prompt 14
    "$services/start" "$state" resume >/dev/null || fail "the service did not come back"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${CHART[@]}"
    ;;
  three_faults)
    # Paused in mid chart and not yet enabled at the first two Enters.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_mid_chart
    cupsdisable "$PRINT_SERVICE_QUEUE"
    kill -CONT "$KAVEL_PID"
    expect_prompt 14
    keys Enter
    expect_prompt 15
    keys Enter
    expect_prompt 16
    cupsenable "$PRINT_SERVICE_QUEUE"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${LONG[@]}"
    ;;
  second_analysis)
    second=(12 30 1990 3 5 1960 40 S)
    start_kavel
    analysis "${CHART[@]}"
    keys Enter
    wait_for 'Another Analysis Y/N' 12
    keys Y
    analysis "${second[@]}"
    cupsreject "$PRINT_SERVICE_QUEUE"
    keys Enter
    expect_prompt 14
    cupsaccept "$PRINT_SERVICE_QUEUE"
    keys Enter
    finish_kavel
    wait_for_jobs 2
    expect_paper "$(new_jobs | head -n 1)" "${CHART[@]}"
    expect_paper "$(new_jobs | tail -n 1)" "${second[@]}"
    ;;
  under_one_day)
    short=(1 10 1990 3 5 1960 .5 A)
    start_kavel
    analysis "${short[@]}"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${short[@]}"
    [[ $(tail -c 3 "$SCRATCH/expected" | od -An -c | tr -s ' ') == ' \f \r \n' ]] ||
      fail "the paper does not end in the form feed and its line end"
    ;;
  other_error)
    # Refused for permission (70): not a printer that is not ready, so fatal_stop.
    start_kavel
    analysis "${CHART[@]}"
    lpadmin -p "$PRINT_SERVICE_QUEUE" -u deny:"$(id -un)"
    keys Enter
    expect_fatal_end 'Permission denied'
    ;;
  unknown_destination)
    # A destination the service does not know (68): no Enter can mend it.
    KAVEL_ENV=(PRINTER=nope)
    start_kavel
    analysis "${CHART[@]}"
    keys Enter
    expect_fatal_end 'Device unavailable'
    ;;
  killed_streaming)
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_mid_chart
    kill -TERM "$KAVEL_PID"  # delivered as it goes on
    kill -CONT "$KAVEL_PID"
    expect_killed 143
    ;;
  hung_up_at_the_prompt)
    # The terminal's window closed while the prompt waits with the job open.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_mid_chart
    cupsdisable "$PRINT_SERVICE_QUEUE"
    kill -CONT "$KAVEL_PID"
    expect_prompt 14
    kill -HUP "$KAVEL_PID"
    expect_killed 129
    ;;
  memory_limit)
    # A chart of 20 MB with 16 MB to spare: the printer keeps no more of it than a run.
    start_kavel
    analysis "${LONG[@]}"
    limit_memory 16
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${LONG[@]}"
    queue_empties
    ;;
  service_hung)
    # The scheduler stuck in mid-chart: not ready within a few seconds (kavel's own limit),
    # then, the service going again and Enter typed, the whole chart once and nothing left.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_service_mid_chart
    within 10 expect_prompt 14
    kill -CONT "$SERVICE_PID"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${LONG[@]}"
    queue_empties
    ;;
  break_while_hung)
    # Ctrl+C while kavel waits for a stuck scheduler ends it within a second or so; the job
    # it could not finish is cancelled once the service goes again.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_service_mid_chart
    blocked_on_service
    keys C-c
    within 2 wait_for '\*Break\*'
    within 2 wait_for_file "$SCRATCH/status"
    [[ $(cat "$SCRATCH/status") == "status 130" ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
    given_back
    kill -CONT "$SERVICE_PID"
    queue_empties
    [[ -z $(new_jobs) ]] || fail "a job was printed: $(new_jobs)"
    ;;
  service_restarted)
    # The scheduler ends in mid-chart, keeping its jobs, while kavel hands it a block (it is
    # held first, so that the block waits), and is started again: the chart once, whole,
    # and the first job, whose stream broke while nobody could cancel it, cancelled rather
    # than left held.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    until_job_streams
    SERVICE_PID=$(cat "$state/cupsd.pid")
    kill -STOP "$SERVICE_PID"
    blocked_on_service
    kill -TERM "$SERVICE_PID"
    kill -CONT "$SERVICE_PID"
    "$services/stop" "$state" keep
    expect_prompt 14
    "$services/start" "$state" resume >/dev/null || fail "the service did not come back"
    keys Enter
    finish_kavel
    wait_for_jobs 1
    expect_paper "$(new_jobs)" "${LONG[@]}"
    queue_empties
    ;;
  break_while_down)
    # Ctrl+C at the prompt while the scheduler is down: kavel ends, and its job is cancelled
    # by its watcher once the service is back.
    start_kavel
    analysis "${LONG[@]}"
    keys Enter
    hold_mid_chart
    "$services/stop" "$state" keep
    kill -CONT "$KAVEL_PID"
    expect_prompt 14
    keys C-c
    wait_for_file "$SCRATCH/status"
    [[ $(cat "$SCRATCH/status") == "status 130" ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
    "$services/start" "$state" resume >/dev/null || fail "the service did not come back"
    queue_empties
    [[ -z $(new_jobs) ]] || fail "a job was printed: $(new_jobs)"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo PASS
