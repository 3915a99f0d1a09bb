# SPDX-License-Identifier: GPL-2.0-or-later
# Alt+Enter under an X server with no window manager, where the window keeps its size: the
# picture still fits the window it is drawn in, whole, after each toggle and back.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_demo graphics

# window_size: "WIDTH HEIGHT" of the window as the X server has it.
window_size() {
  xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 }
    END { print w, h }'
}

# expect_whole_picture WHAT: the graphics picture, 4:3 and centred, fills the window as the
# X server has it.
expect_whole_picture() {
  local width height shown_width shown_height
  read -r width height < <(window_size)
  shown_width=$((height * 4 / 3))
  shown_height=$height
  if ((shown_width > width)); then
    shown_width=$width
    shown_height=$((width * 3 / 4))
  fi
  expect_picture graphics $(((width - shown_width) / 2)) $(((height - shown_height) / 2)) \
    "$shown_width" "$shown_height"
  echo "ok [$1: the whole picture in ${width}x$height]"
}

expect_whole_picture "opened"
for toggle in 1 2 3; do
  # g after it: once the demo shows the page again, the toggle has been taken.
  xdotool key alt+Return g
  wait_for_line '^SHOWING graphics' $((toggle + 1))
  expect_whole_picture "Alt+Enter $toggle"
done
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
