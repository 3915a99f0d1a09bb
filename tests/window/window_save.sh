# Ctrl+F5 saves the screen as a PNG at model resolution in the pictures folder, says so in
# the window's title, and the program never sees the key.
source "$(dirname "$0")/lib.sh" "$@"
start_x
export XDG_PICTURES_DIR=$SCRATCH/pictures
mkdir -p "$XDG_PICTURES_DIR"
start_demo console

xdotool key ctrl+F5
deadline=$((SECONDS + WAIT_LIMIT_S))
until compgen -G "$XDG_PICTURES_DIR/window_demo-*.png" >/dev/null; do
  ((SECONDS <= deadline)) || fail "no picture in $XDG_PICTURES_DIR"
  sleep 0.05
done
picture=$(compgen -G "$XDG_PICTURES_DIR/window_demo-*.png" | head -n 1)
[[ $(basename "$picture") =~ ^window_demo-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
  fail "the picture is named $(basename "$picture")"
size=$(identify -format '%wx%h' "$picture" 2>&1) || fail "ImageMagick cannot read the picture: $size"
[[ $size == 640x350 ]] || fail "the picture is $size, not 640x350"
title=$(xdotool getwindowname "$WINDOW")
[[ $title == *"picture saved as $picture"* ]] || fail "the title says '$title'"

# A second one in the same second is kept beside the first.
xdotool key ctrl+F5 ctrl+F5
deadline=$((SECONDS + WAIT_LIMIT_S))
until (($(compgen -G "$XDG_PICTURES_DIR/window_demo-*.png" | wc -l) >= 3)); do
  ((SECONDS <= deadline)) || fail "the next pictures did not come"
  sleep 0.05
done

xdotool key a
wait_for_line '^KEY'
[[ $(grep -c '^KEY' "$SCRATCH/out") == 1 ]] || fail "Ctrl+F5 reached the program"
xdotool key q
wait_for_demo_end
((STATUS == 0)) || fail "the demo ended with $STATUS"
