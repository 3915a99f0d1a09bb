#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# ended_while_writing.sh QUORVEL SIGNAL... : the built program ended by each signal (XFSZ,
# INT, TERM, HUP, QUIT) while it writes a long chart, with and without an older chart of that
# name. It ends by that signal, leaves no hidden file of its own, and the older chart stays
# as it was. The signals come at known moments: a file size limit raises SIGXFSZ in the
# middle of the chart, and strace sends Ctrl+C (SIGINT), SIGTERM, SIGHUP or SIGQUIT once every
# byte is written, before the chart takes its name. Where strace cannot trace, the cases that
# need it are skipped and the script ends with 77, which CTest reports as skipped: a run with
# a case left out never passes.
set -u
quorvel=$(realpath "${1:?usage: ended_while_writing.sh QUORVEL SIGNAL...}")
shift
(($# > 0)) || { echo "usage: ended_while_writing.sh QUORVEL SIGNAL..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work" || exit 1
failures=0
# 36,159 rows, about 2.8 MB.
answers=$'Anna\n01/01/01\n01/01/01\n12/31/99\nchart.BIO\nn'
older=$'an older chart\r\n'

# run_ended_by SIGNAL : quorvel through the whole dialogue, that signal while it writes.
run_ended_by() {
  if [[ $1 == XFSZ ]]; then
    (ulimit -c 0 -f 64 && printf '%s' "$answers" | "$quorvel" >/dev/null) 2>/dev/null
  else
    (ulimit -c 0 && printf '%s' "$answers" |
      strace -o /dev/null -e trace=fsync -e inject=fsync:signal="SIG$1" "$quorvel" >/dev/null) 2>/dev/null
  fi
}

# check SIGNAL OLDER : one run, with an older chart (yes) or none (no).
check() {
  local signal=$1 with_older=$2 name="SIG$1, older chart: $2" want_files="" status files
  if [[ $with_older == yes ]]; then
    printf '%s' "$older" >chart.BIO
    want_files="chart.BIO "
  fi
  run_ended_by "$signal"
  status=$?
  files=$(ls -A | tr '\n' ' ')
  if [[ $status != $((128 + $(kill -l "$signal"))) ]]; then
    echo "FAIL [$name]: status $status"
    failures=$((failures + 1))
  elif [[ $files != "$want_files" ]]; then
    echo "FAIL [$name]: the folder holds: $files"
    failures=$((failures + 1))
  elif [[ $with_older == yes && $(od -c chart.BIO) != "$(printf '%s' "$older" | od -c)" ]]; then
    echo "FAIL [$name]: the older chart was changed"
    failures=$((failures + 1))
  else
    echo "ok [$name]"
  fi
  rm -f -- ./* ./.[!.]*
}

skipped=0
strace -o /dev/null true 2>/dev/null && can_trace=yes || can_trace=no
for signal in "$@"; do
  if [[ $signal != XFSZ && $can_trace == no ]]; then
    echo "skipped [SIG$signal]: strace cannot trace a process here"
    skipped=$((skipped + 1))
    continue
  fi
  check "$signal" no
  check "$signal" yes
done

((failures > 0)) && exit 1
((skipped > 0)) && exit 77  # SKIP_RETURN_CODE in CMakeLists.txt
exit 0
