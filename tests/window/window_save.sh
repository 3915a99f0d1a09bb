# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl+F5 saves the screen as a PNG at model resolution in the pictures folder, named by the
# program and the local time to the second, says so in the window's title, and the program
# never sees the key. Pictures of the same second are kept side by side, as NAME-2.png,
# NAME-3.png. The clock is fixed (time() preloaded from FIXED_CLOCK), so that every press
# falls in the same second however slowly the machine answers.
# Usage: window_save.sh DEMO SHOT_CHECK WINDOW_CLOSE SCRATCH_DIR FIXED_CLOCK
source "$(dirname "$0")/lib.sh" "$@"
FIXED_CLOCK=$(realpath "$5")
start_x
export XDG_PICTURES_DIR=$SCRATCH/pictures
mkdir -p "$XDG_PICTURES_DIR"
export TZ=UTC FIXED_CLOCK_SECONDS=1773530141
# The clock is the demo's alone: the tools the script runs keep their own (in the sanitizer
# build the preloaded module would bring its runtime into them). There, the preloaded clock
# comes before the runtime in the demo, which the runtime allows when told so.
DEMO_ENVIRONMENT=(LD_PRELOAD="$FIXED_CLOCK"
                  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
start_demo console
name=window_demo-2026-03-14-231541

# The files in the pictures folder on one line, by name.
pictures() { ls "$XDG_PICTURES_DIR" | paste -sd ' '; }

# saved FILE: until FILE is in the pictures folder, a 640x350 PNG that the title names.
saved() {
  local picture=$XDG_PICTURES_DIR/$1 deadline=$((SECONDS + WAIT_LIMIT_S)) size title
  until [[ -s $picture ]]; do
    ((SECONDS <= deadline)) || fail "no $1 in $XDG_PICTURES_DIR, only: $(pictures)"
    sleep 0.05
  done
  size=$(identify -format '%wx%h' "$picture" 2>&1) || fail "ImageMagick cannot read $1: $size"
  [[ $size == 640x350 ]] || fail "$1 is $size, not 640x350"
  # The title follows the file; it keeps its note for seconds, time enough to read it.
  until title=$(xdotool getwindowname "$WINDOW") && [[ $title == *"picture saved as $picture"* ]]; do
    ((SECONDS <= deadline)) || fail "after $1 the title says '$title'"
    sleep 0.05
  done
}

# only_pictures FILE...: the pictures folder holds these files and no other.
only_pictures() {
  local expected
  expected=$(printf '%s\n' "$@" | sort | paste -sd ' ')
  [[ $(pictures) == "$expected" ]] || fail "the pictures folder holds $(pictures), expected $expected"
}

xdotool key ctrl+F5
saved "$name.png"
only_pictures "$name.png"

# Two more in the same second are kept beside the first, each under the next free name.
xdotool key ctrl+F5
saved "$name-2.png"
xdotool key ctrl+F5
saved "$name-3.png"
only_pictures "$name.png" "$name-2.png" "$name-3.png"

xdotool key a
wait_for_line '^KEY'
[[ $(grep -c '^KEY' "$SCRATCH/out") == 1 ]] || fail "Ctrl+F5 reached the program"
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
