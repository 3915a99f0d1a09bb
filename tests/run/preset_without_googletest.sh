#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# ./run's preset configures on a machine without GoogleTest (tools/setup run installs none),
# and its build holds nothing of the tests or the benchmarks.
# Usage: preset_without_googletest.sh SOURCE_DIR PRESET SCRATCH_DIR
set -euo pipefail
source_dir=$1
preset=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
export NODE_PATH=/usr/share/nodejs  # as the web presets have it
# GoogleTest hidden both ways the project looks for it: the library and, for the web, its
# sources.
if ! cmake -S "$source_dir" -B "$build" --preset "$preset" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DBIORHYTHM_GTEST_SOURCES="$scratch/no googletest" >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log"
  echo "FAIL: the $preset preset does not configure without GoogleTest"
  exit 1
fi
# -m, not a pipe into head: under pipefail grep's SIGPIPE would turn a match into a pass
if grep -m 3 -E '^build (tests|bench|bench_web)/' "$build/build.ninja"; then
  echo "FAIL: the $preset preset builds tests or benchmarks"
  exit 1
fi
echo PASS
