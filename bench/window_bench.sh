#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# bench/window_bench.sh BUILD_DIR [PROGRAM]: a window benchmark (bench/PROGRAM of the build,
# window_bench unless named) on a private X server (Xvfb picks a free display number itself),
# its screen just big enough that the window opens at 1280x960 (85% of it in steps of 320x240).
# -noreset: the programs a benchmark starts one after another must not find the server
# resetting as the last of them leaves.
set -u
build=$1
program=${2:-window_bench}
command -v Xvfb >/dev/null || { echo "$program: Xvfb is missing (tools/setup installs xvfb)" >&2; exit 2; }
scratch=$(mktemp -d /tmp/window-bench.XXXXXX)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1200x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf -- "$scratch"' EXIT
for ((tries = 0; tries < 600; tries++)); do
  [[ -s $scratch/display ]] && break
  kill -0 $xvfb 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 2; }
  sleep 0.05
done
[[ -s $scratch/display ]] || { echo "$program: Xvfb did not start" >&2; exit 2; }
DISPLAY=:$(head -n 1 "$scratch/display") SDL_VIDEODRIVER=x11 "$build/bench/$program"
