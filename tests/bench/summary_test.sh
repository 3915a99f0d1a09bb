#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# summary_test.sh SUMMARY_AWK: the verdicts and the exit status of the benchmark summary for
# the figure lines the benchmarks print, one case each.
set -uo pipefail
summary=$1
failures=0

# bench NAME STATUS: the header the driver writes before a benchmark's output.
bench() { printf '\036bench %s %s\n' "$1" "$2"; }

# check CASE EXPECTED_STATUS PATTERN... : the summary of standard input ends with
# EXPECTED_STATUS and has a line matching each extended regular expression PATTERN. Its input
# comes by redirection, never by a pipe: a pipeline's last part runs in a subshell, where the
# count of failures would be lost.
check() {
  local case=$1 expected=$2 shown status pattern
  shift 2
  shown=$(awk -f "$summary")
  status=$?
  if ((status != expected)); then
    echo "FAIL $case: exit status $status, expected $expected"; echo "$shown"; ((failures++)); return
  fi
  for pattern in "$@"; do
    if ! grep -Eq -- "$pattern" <<<"$shown"; then
      echo "FAIL $case: no line matches /$pattern/"; echo "$shown"; ((failures++)); return
    fi
  done
}

check AFigureOfABenchmarkThatPassedIsOk 0 '^ok +key echo +7\.5 ms +<= 5 ms +raw cat: 0\.1 ms$' \
  'all budgets met' < <(
  bench terminal 0
  echo 'key echo: 7.5 ms (budget <= 5 ms; reference raw cat: 0.1 ms)'
)

check AFailedBenchmarkShowsWhichFigureIsOver 1 '^FAIL +first screen +120 ms' \
  '^ok +title revealed +1100 ms' 'BUDGETS FAILED' < <(
  bench first-screen 1
  echo 'first screen: 120 ms (budget <= 100 ms; reference bare ncurses: 5 ms)'
  echo 'title revealed: 1100 ms (budget <= 1500 ms; reference bare ncurses: 5 ms)'
)

check AtLeastBudgetsFailBelowAndLessThanBudgetsAbove 1 '^FAIL +chart speed' \
  '^FAIL +memory growth' < <(
  bench chart 1
  echo 'chart speed: 40.0 MB/s (budget >= 50.0 MB/s, 0.1x the reference; reference fwrite: 500 MB/s)'
  echo 'memory growth: 2048 KB (budget < 1024 KB; reference fwrite: 0 KB)'
)

check AFactorBudgetIsReadAgainstTheReference 1 '^FAIL +printing a 10,000-day chart +1\.5 s' \
  '^ok +second chart +1\.1 s' < <(
  bench printer 1
  echo 'printing a 10,000-day chart: 1.5 s (budget 2x lp; reference lp of the same bytes: 0.6 s)'
  echo 'second chart: 1.1 s (budget within 2x of lp; reference lp of the same bytes: 0.6 s)'
)

check ABareBudgetIsAnUpperBound 1 '^FAIL +CPU while waiting at the title +0\.10 %' \
  '^ok +wake-ups while waiting +0 /s' < <(
  bench terminal 1
  echo 'CPU while waiting at the title: 0.10 % (budget 0.05%; reference blocked in read: 0.00 %)'
  echo 'wake-ups while waiting: 0 /s (budget 0 /s; reference blocked in read: 0 /s)'
)

check AUnitIsKnownByItsFirstWord 1 '^FAIL +kavel CPU at the prompt +1\.60 % of a core' < <(
  bench printer 1
  echo 'kavel CPU at the prompt: 1.60% of a core (budget 1%; reference a shell: 0.00% of a core)'
)

check ABudgetInAnotherUnitIsNotGuessed 1 '^\? +longest chart' 'quorvel ended: exit status 1' \
  'BUDGETS FAILED' < <(
  bench quorvel 1
  echo 'longest chart: 0.08 s (budget 50 ms; reference plain copy: 0.01 s)'
)

check AVerdictOnTheLineOverrulesTheExitStatus 1 '^FAIL +chart speed' 'BUDGETS FAILED' < <(
  bench chart 0
  echo 'chart speed: 40.0 MB/s (budget >= 50 MB/s; reference fwrite: 500 MB/s) OVER BUDGET'
)

check AFigureNameMayHoldAColon 0 '^ok +printer_bench: 10000-day chart to the job file +0\.700 s +2 s +-$' < <(
  bench printer 0
  echo 'printer_bench: 10000-day chart to the job file: 0.700 s (budget 2 s), 672025 bytes'
)

check LinesOfAnotherShapeAreShownAsTheyAre 0 '^ok +terminal \(exit status 0; no figure lines' \
  '^ +CPU at the title                 0\.43 %      \(budget 1 %\)$' '^ +  a note$' < <(
  bench terminal 0
  echo 'CPU at the title                 0.43 %      (budget 1 %)'
  echo
  echo '  a note'
)

check ATimedOutBenchmarkFails 1 'terminal ended: timed out' 'BUDGETS FAILED' < <(
  bench terminal 124
  echo 'CPU at the title: 0.01 % (budget 0.05 %; reference blocked in read: 0.00 %)'
)

check ABenchmarkThatCouldNotRunFailsTheWhole 1 \
  '^FAIL +first-screen \(exit status 2; no figure lines' '^ +first_screen: no kavel' \
  '^ok +chart speed +60 MB/s' < <(
  bench first-screen 2
  echo 'first_screen: no kavel at build/kavel/kavel (build it first)'
  bench chart 0
  echo 'chart speed: 60 MB/s (budget >= 50 MB/s; reference fwrite: 500 MB/s)'
)

((failures == 0)) && echo "all summary cases pass"
exit $((failures > 0))
