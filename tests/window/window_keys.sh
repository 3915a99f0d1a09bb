# SPDX-License-Identifier: GPL-2.0-or-later
# Keys typed in the window reach the program as the key texts of the PC keyboard, and any
# key going down, a shift key alone included, ends a wait for a key press.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_demo console

# xdotool key name, then the key text's bytes in hex
cases=(
  "Prior 00 49" "Next 00 51" "Up 00 48" "Down 00 50" "Left 00 4B" "Right 00 4D"
  "Home 00 47" "End 00 4F" "Insert 00 52" "Delete 00 53"
  "F1 00 3B" "F10 00 44" "F12 00 86" "ctrl+Left 00 73" "ctrl+End 00 75"
  "shift+equal 2B" "KP_Add 2B" "KP_Subtract 2D" "minus 2D" "a 61" "shift+a 41" "space 20"
  "Return 0D" "KP_Enter 0D" "Escape 1B" "BackSpace 08" "Tab 09" "alt+x 00 2D"
)
count=0
for case in "${cases[@]}"; do
  read -r key hex <<<"$case"
  xdotool key "$key"
  count=$((count + 1))
  wait_for_line '^KEY' "$count"
  [[ $(grep '^KEY' "$SCRATCH/out" | tail -n 1) == "KEY $hex" ]] ||
    fail "$key gave '$(grep '^KEY' "$SCRATCH/out" | tail -n 1)', not 'KEY $hex'"
done
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the console demo ended with $STATUS"

# A shift key alone ends the wait for a key press; it gives no key text.
start_demo text
xdotool key p
wait_for_line '^WAITING'
xdotool key Shift_L
wait_for_line '^PRESSED'
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
[[ $(grep -c '^KEY' "$SCRATCH/out") == 2 ]] || fail "the shift key gave a key text"
