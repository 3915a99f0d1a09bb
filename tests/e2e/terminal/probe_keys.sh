# SPDX-License-Identifier: GPL-2.0-or-later
# Keys typed in a real terminal reach the program as the key texts of the PC keyboard.
source "$(dirname "$0")/lib.sh" "$@"

start 80 25 "$BINARY"
wait_for '^PROBE READY' 1
expect_row 3 "╔═╗ ░▒▓█ αßπ ☺☻↑↓"

# tmux key name, then the key text's bytes in hex
cases=(
  "Up 00 48" "Down 00 50" "Left 00 4B" "Right 00 4D" "Home 00 47" "End 00 4F"
  "PPage 00 49" "NPage 00 51" "IC 00 52" "DC 00 53"
  "F1 00 3B" "F2 00 3C" "F5 00 3F" "F10 00 44" "F11 00 85" "F12 00 86"
  "C-Left 00 73" "C-Right 00 74" "C-End 00 75" "C-Home 00 77"
  "M-a 00 1E" "M-q 00 10" "M-z 00 2C" "M-M 00 32"
  "Escape 1B" "Enter 0D" "C-m 0D" "C-j 0D" "Tab 09" "BSpace 08" "C-h 08" "C-@ 00 03"
  "a 61" "Z 5A" "Space 20" "~ 7E" "é 82" "ü 81" "£ 9C" "½ AB"
)
count=0
for case in "${cases[@]}"; do
  read -r key hex <<<"$case"
  keys "$key"
  count=$((count + 1))
  wait_for "^COUNT $count\$" 13
  expect_row 12 "KEY $hex"
done

# A character without a code page 437 form is dropped, the next key still arrives.
keys € x
count=$((count + 1))
wait_for "^COUNT $count\$" 13
expect_row 12 "KEY 78"

# A terminal's reply that comes unasked, or after the questions' time limit, is no key,
# however long: only the x typed after it arrives.
replies=(
  $'\e[?62;4c' $'\e[4;396;639t' $'\e[6;18;9t' $'\e_Gi=31;OK\e\\' $'\eP1$r0m\e\\'
  $'\e]11;rgb:0000/0000/0000\a' $'\eP'"$(repeat 'ab' 200)"$'\e\\'
)
for reply in "${replies[@]}"; do
  tm send-keys -l -- "$reply"
  keys x
  count=$((count + 1))
  wait_for "^COUNT $count\$" 13
  expect_row 12 "KEY 78"
done

# Line entry echoes what is typed, with the cursor after it.
keys C-e
wait_for '^LINE\? ?$' 15
tm send-keys -l 'naïve'
wait_for '^LINE\? naïve$' 15
[[ $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}') == "1 11 14" ]] ||
  fail "the cursor is not after the typed text: $(tm display -p '#{cursor_flag} #{cursor_x} #{cursor_y}')"
keys Enter
wait_for '^GOT naïve$' 16

# A lone Esc while the program sleeps in line entry arrives once the escape delay is over:
# it erases the entry before anything else is typed.
keys C-e
tm send-keys -l 'wrong'
wait_for '^LINE\? wrong$' 15
keys Escape
wait_for '^LINE\? *$' 15
tm send-keys -l 'right'
keys Enter
wait_for '^GOT right *$' 16
echo PASS
