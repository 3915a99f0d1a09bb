#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What ./run shows of its build, in a checkout of the same shape (its presets, tools/setup,
# a kavel built from kavel/title.cpp) but one file to build: a compiler's error, with or
# without a terminal, and the build's status given back; without a terminal nothing else;
# on a terminal one line of progress while it builds, gone when the program starts.
# Usage: build_output.sh SOURCE_DIR SCRATCH_DIR
source "$(dirname "$0")/../e2e/terminal/lib.sh" "$1/run" "$2"

checkout=$SCRATCH/checkout
good_title='#include <cstdio>
int main() { std::puts("kavel started"); }'
broken_title='int main() { return 1 }'

# checkout TITLE_SOURCE: a fresh checkout. kavel's link waits for the file "go" in it, so
# that a test sees the build in its middle.
checkout() {
  rm -rf "$checkout"
  mkdir -p "$checkout/tools" "$checkout/kavel"
  cp "$BINARY" "$checkout/run"
  printf '#!/bin/sh\n' >"$checkout/tools/setup"
  chmod +x "$checkout/tools/setup"
  cat >"$checkout/CMakePresets.json" <<'PRESETS'
{
  "version": 6,
  "configurePresets": [{ "name": "run", "generator": "Ninja", "binaryDir": "${sourceDir}/build/run" }],
  "buildPresets": [{ "name": "run", "configurePreset": "run" }]
}
PRESETS
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(checkout LANGUAGES CXX)\nadd_subdirectory(kavel)\n' \
    >"$checkout/CMakeLists.txt"
  cat >"$checkout/kavel/CMakeLists.txt" <<'KAVEL'
add_executable(kavel title.cpp)
add_custom_command(TARGET kavel POST_BUILD
                   COMMAND sh -c "until [ -e '${PROJECT_SOURCE_DIR}/go' ]; do sleep 0.05; done"
                   VERBATIM)
KAVEL
  printf '%s\n' "$1" >"$checkout/kavel/title.cpp"
}
compiler_error='title\.cpp:1:[0-9]+: error: '
# A link left waiting by a failure ends with the test.
trap 'touch "$checkout/go" 2>/dev/null; cleanup' EXIT

# Without a terminal: the error and status 1, then only the program's own output.
checkout "$broken_title"
touch "$checkout/go"
status=0
"$checkout/run" kavel >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null || status=$?
[[ $status == 1 ]] || fail "a failed build ended ./run with status $status"
grep -Eq "$compiler_error" "$SCRATCH/err" || fail "no compiler's error on standard error: $(cat "$SCRATCH/err")"
! grep -Eq '^\[[0-9]+/[0-9]+\]' "$SCRATCH/err" || fail "lines of progress without a terminal"
[[ ! -s $SCRATCH/out ]] || fail "a failed build wrote on standard output: $(cat "$SCRATCH/out")"
checkout "$good_title"
touch "$checkout/go"
"$checkout/run" kavel >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null || fail "a good build failed"
[[ $(cat "$SCRATCH/out") == "kavel started" ]] || fail "the program wrote '$(cat "$SCRATCH/out")'"
[[ ! -s $SCRATCH/err ]] || fail "a good build said: $(cat "$SCRATCH/err")"

# On a terminal: the line of progress in the build's middle, then the program's output
# where the line was, the rest of the screen as before.
checkout "$good_title"
cd "$checkout"
start_shell 80 25
wait_for '^\$ ?$' 1
type_line './run kavel'
wait_for '^\[1/2\] ' 2
expect_row 1 '$ ./run kavel'
expect_row 2 '[1/2] Building CXX object kavel/CMakeFiles/kavel.dir/title.cpp.o'
for row in $(seq 3 25); do expect_row "$row" ''; done
touch go
wait_for '^\$ ?$' 3
expect_row 1 '$ ./run kavel'
expect_row 2 'kavel started'
for row in $(seq 4 25); do expect_row "$row" ''; done

# A failed build on a terminal: ninja's report from the line below the command, no line
# of progress left over, and the status.
tm kill-server
checkout "$broken_title"
cd "$checkout"
touch go
start_shell 200 50
wait_for '^\$ ?$' 1
type_line './run kavel; echo "status $?"'
wait_for '^status '
expect_row 2 'FAILED: kavel/CMakeFiles/kavel.dir/title.cpp.o'
screen_text | grep -Eq "$compiler_error" || fail "no compiler's error on the screen"
screen_text | grep -q '^status 1$' || fail "a failed build did not end ./run with status 1"
! screen_text | grep -Eq '^\[[0-9]+/[0-9]+\]' || fail "a line of progress was left over"
echo PASS
