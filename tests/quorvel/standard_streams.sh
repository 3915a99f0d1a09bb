#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# standard_streams.sh QUORVEL : the built program with its standard streams on a full
# device, closed, or ending early. Every lost write and every early end is told on standard
# error in one line and ends with status 1; no chart is made without the whole dialogue.
set -u
quorvel=$(realpath "${1:?usage: standard_streams.sh QUORVEL}")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work" || exit 1
failures=0
answers=$'Anna\n01/01/60\n\n\nchart.BIO\nn'
end_of_input="quorvel: the input ended before the dialogue was complete"

# check NAME STATUS ERROR_TEXT STATUS_SEEN ERROR_SEEN
check() {
  local name=$1 want_status=$2 want_error=$3 status=$4 error=$5
  if [[ $status != "$want_status" || $error != "$want_error" ]]; then
    echo "FAIL [$name]: status $status, standard error '$error'; wanted $want_status, '$want_error'"
    failures=$((failures + 1))
  elif [[ -n $(ls -A) ]]; then
    echo "FAIL [$name]: files were made: $(ls -A)"
    failures=$((failures + 1))
  else
    echo "ok [$name]"
  fi
  rm -f -- ./*
}

error=$(printf '%s' "$answers" | "$quorvel" 2>&1 >/dev/full); status=$?
check "output on a full device" 1 "quorvel: write error: No space left on device" $status "$error"

error=$(printf '%s' "$answers" | "$quorvel" 2>&1 >&-); status=$?
check "output closed" 1 "quorvel: write error: Bad file descriptor" $status "$error"

error=$("$quorvel" 2>&1 >/dev/null <&-); status=$?
check "input closed" 1 "$end_of_input" $status "$error"

error=$(printf 'Anna\n01/01/60\n' | "$quorvel" 2>&1 >/dev/null); status=$?
check "input ending after the birth date" 1 "$end_of_input" $status "$error"

exit $((failures > 0))
