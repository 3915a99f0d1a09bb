# SPDX-License-Identifier: GPL-2.0-or-later
# Where no display can be opened, the program says so in one line naming DISPLAY and
# WAYLAND_DISPLAY, and fails.
set -u
DEMO=$(realpath "$1")
SCRATCH=$4
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$DEMO" console >"$SCRATCH/out" 2>"$SCRATCH/err"
status=$?
((status != 0)) || { echo "FAIL: ended with status 0"; exit 1; }
[[ $(wc -l <"$SCRATCH/err") == 1 ]] || { echo "FAIL: not one line:"; cat "$SCRATCH/err"; exit 1; }
grep -q 'DISPLAY=.*WAYLAND_DISPLAY=' "$SCRATCH/err" || { echo "FAIL: names no display:"; cat "$SCRATCH/err"; exit 1; }
grep -q '^window_demo: ' "$SCRATCH/err" || { echo "FAIL: not the program's name:"; cat "$SCRATCH/err"; exit 1; }
cat "$SCRATCH/err"
