#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds kavel for the browser with the web preset from SOURCE_DIR seen through a folder
# whose name holds a space, into a build folder whose name holds one too.
# Usage: spaced_path.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
ln -s "$source_dir" "$scratch/a checkout"
build="$scratch/the build"
export NODE_PATH=/usr/share/nodejs  # as the web preset's build has it
if ! cmake -S "$scratch/a checkout" -B "$build" --preset web -DBUILD_TESTING=OFF \
  >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log"
  echo "FAIL: the web preset does not configure in a folder with a space"
  exit 1
fi
# Four jobs: the suite runs beside it.
if ! cmake --build "$build" --target kavel -j 4 >"$scratch/build.log" 2>&1; then
  grep -A 3 '^FAILED' "$scratch/build.log" | cut -c 1-400
  echo "FAIL: kavel does not build for the browser in a folder with a space"
  exit 1
fi
[ -s "$build/site/kavel.wasm" ] || { echo "FAIL: no site/kavel.wasm"; exit 1; }
echo PASS
