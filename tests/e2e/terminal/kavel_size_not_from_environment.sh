# SPDX-License-Identifier: GPL-2.0-or-later
# The screen follows the terminal's measured size, whatever LINES and COLUMNS say.
source "$(dirname "$0")/lib.sh" "$@"

# columns rows environment | what the screen shows
cases=(
  "80 25 COLUMNS=79|Press SpaceBar to continue"
  "80 25 LINES=24 COLUMNS=79|Press SpaceBar to continue"
  "40 10 LINES=25 COLUMNS=80|\(now 40x10\)"
)
base_socket=$SOCKET
for number in "${!cases[@]}"; do
  case=${cases[$number]}
  SOCKET="$base_socket-$number"  # a server of its own: a dying one may refuse the next start
  read -r columns rows environment <<<"${case%%|*}"
  # shellcheck disable=SC2086 # the assignments are words of their own
  start "$columns" "$rows" $environment "$BINARY"
  wait_for "${case#*|}"
  cleanup
done

# A resize is followed too, even when the environment named a size too small.
SOCKET="$base_socket-resized"
start 80 25 COLUMNS=79 "$BINARY"
wait_for 'Press SpaceBar to continue' 22
tm resize-window -x 100 -y 30
wait_for 'Press SpaceBar to continue' 24
screen_text | grep -q 'Please make' && fail "the notice is shown in a big enough terminal"
echo PASS
