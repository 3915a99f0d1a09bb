# kavel_prints.sh CASE KAVEL KAVEL_PAPER STATE_DIR SCRATCH: kavel in tmux prints through the
# private print service, and the job file holds exactly the paper of the analysis (from
# KAVEL_PAPER), whatever faults the case drives the queue through on the way: each fault one
# prompt, Enter after it is cleared, the whole chart once.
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
# file would land. The terminal modes are saved before and after it.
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
  start 80 25 bash "$SCRATCH/run" "$BINARY"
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

# expect_prompt ROW [COLOURS]: the recovery prompt there, at the cursor, in the colours of
# the screen: yellow on red below the printing notice (row 14 on), yellow on black under
# "Turn on printer and press ENTER" (row 17) when the printer fails as the channel opens.
expect_prompt() {
  wait_for "^$PROMPT" "$1"
  expect_colours "$1" 1 "${2:-11 1}"
}
AT_OPEN=(17 "11 0")

# hold_mid_chart: returns with kavel stopped while its job streams (the job exists once the
# first block is handed over); the long chart is far from done by then.
hold_mid_chart() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until lpstat -o "$PRINT_SERVICE_QUEUE" | grep -q .; do
    ((SECONDS <= deadline)) || fail "kavel's job did not appear"
    sleep 0.01
  done
  kill -STOP "$KAVEL_PID"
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

finish_kavel() {
  wait_for 'Another Analysis Y/N' 12
  keys n
  wait_for_file "$SCRATCH/status"
  [[ $(cat "$SCRATCH/status") == 'status 0' ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
  [[ ! -e $SCRATCH/LPT1 ]] || fail "the chart went to a plain file LPT1, not to the printer"
}

CHART=(1 10 1990 3 5 1960 60 A)
LONG=(1 10 1990 3 5 1960 30000 A)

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
    cupsdisable "$PRINT_SERVICE_QUEUE"
    start_kavel
    analysis "${CHART[@]}"
    keys Enter
    expect_prompt "${AT_OPEN[@]}"
    cupsenable "$PRINT_SERVICE_QUEUE"
    keys Enter
    finish_kavel
    [[ $(screen_row 18) != *"$PROMPT"* ]] || fail "a second prompt"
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
    expect_prompt "${AT_OPEN[@]}"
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
    expect_prompt "${AT_OPEN[@]}"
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
    wait_for 'Permission denied in line'
    [[ $(screen_text) != *"$PROMPT"* ]] || fail "the recovery prompted for error 70"
    # A key typed before the report waits for one is dropped: type until it ends.
    deadline=$((SECONDS + WAIT_LIMIT_S))
    until [[ -e $SCRATCH/status ]]; do
      ((SECONDS <= deadline)) || fail "kavel did not end after the report"
      keys x
      sleep 0.1
    done
    [[ $(cat "$SCRATCH/status") =~ ^status\ [1-9][0-9]*$ ]] || fail "kavel ended with $(cat "$SCRATCH/status")"
    deadline=$((SECONDS + WAIT_LIMIT_S))
    until [[ $(tm display -p '#{alternate_on} #{cursor_flag}') == "0 1" ]]; do
      ((SECONDS <= deadline)) || fail "screen or cursor not given back"
      sleep 0.05
    done
    cmp -s "$SCRATCH/before" "$SCRATCH/after" || fail "terminal modes not given back"
    [[ -z $(new_jobs) ]] || fail "a job was printed: $(new_jobs)"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo PASS
