# SPDX-License-Identifier: GPL-2.0-or-later
# Where no display can be reached (none named, or one that does not answer) and morav is
# typed in a terminal, it runs in that terminal, writing nothing on standard error first;
# --terminal and --window force one, the last given winning; --terminal with no terminal
# and --window with no display report in one line with status 1.
# Usage: e2e_in_a_terminal.sh MORAV TEST_PICTURES SCRATCH_DIR
source "$(dirname "$0")/../e2e/terminal/lib.sh" "$1" "$3"
TEST_PICTURES=$(realpath "$2")
RUN_DIR=$SCRATCH/run  # with both title pictures
mkdir -p "$RUN_DIR"
"$TEST_PICTURES" "$RUN_DIR" || fail "no test pictures"

# A display number with no server: no socket and no lock of one.
free=$((6000 + $$ % 1000))
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done

XVFB_PID=
# A tmux server of its own for each run: a new one on a socket just left may meet the old
# one still ending.
FIRST_SOCKET=$SOCKET
runs=0
end_all() {
  [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null
  for ((run = 1; run <= runs; run++)); do
    SOCKET=$FIRST_SOCKET-$run
    cleanup
  done
}
trap end_all EXIT

# start_morav SETTING... [-- ARGUMENT...]: morav alone in a new pane of the private tmux, with
# only these display settings and its standard error in $SCRATCH/err.
start_morav() {
  local settings=()
  while (($#)) && [[ $1 != -- ]]; do
    settings+=("$1")
    shift
  done
  (($#)) && shift
  tm kill-server 2>/dev/null
  runs=$((runs + 1))
  SOCKET=$FIRST_SOCKET-$runs
  rm -f "$SCRATCH/err" "$SCRATCH/status"
  # The status through a file: tmux does not always learn a pane's exit status.
  start 80 25 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${settings[@]}" \
    bash -c 'cd "$1" && "$2" "${@:5}" 2>"$3"; echo $? >"$4"' - "$RUN_DIR" "$BINARY" \
    "$SCRATCH/err" "$SCRATCH/status" "$@"
}

# wait_for_end: until morav's pane is dead; STATUS is its exit status.
wait_for_end() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until has_ended; do
    ((SECONDS <= deadline)) || fail "morav still ran after ${WAIT_LIMIT_S}s"
    sleep 0.05
  done
}

# until_shown WHAT KEY TEST...: presses the key, again each second, until the command
# succeeds (a key pressed before a title shows does not count).
until_shown() {
  local what=$1 key=$2 deadline=$((SECONDS + WAIT_LIMIT_S)) next=0
  shift 2
  until "$@"; do
    ((SECONDS <= deadline)) || fail "$what: waited ${WAIT_LIMIT_S}s"
    if ((SECONDS >= next)); then
      keys "$key"
      next=$((SECONDS + 1))
    fi
    sleep 0.05
  done
}
asks_birthday() { screen_text | grep -q 'Birthday (M/D/Y)'; }
# Once morav's pane is dead; STATUS is its exit status.
has_ended() {
  [[ $(tm display -p '#{pane_dead}') == 1 && -s $SCRATCH/status ]] || return 1
  STATUS=$(<"$SCRATCH/status")
}

# runs_in_the_terminal WHAT SETTING... [-- ARGUMENT...]: morav takes the terminal's screen,
# passes its title on a key, asks for the birthday there, and on an empty birthday and a
# key at the closing title ends with status 0, having said nothing on standard error.
runs_in_the_terminal() {
  local what=$1 deadline=$((SECONDS + WAIT_LIMIT_S))
  shift
  start_morav "$@"
  until [[ $(tm display -p '#{alternate_on}') == 1 ]]; do
    ((SECONDS <= deadline)) || fail "$what: morav did not take the terminal"
    ! has_ended || fail "$what: morav ended: $(cat "$SCRATCH/err")"
    sleep 0.05
  done
  until_shown "$what: the birthday's prompt" Space asks_birthday
  keys Escape Enter  # Esc erases any space typed after the title
  until_shown "$what: the end" Space has_ended
  ((STATUS == 0)) || fail "$what: morav ended with $STATUS: $(cat "$SCRATCH/err")"
  [[ ! -s $SCRATCH/err ]] || fail "$what: morav wrote on standard error: $(cat "$SCRATCH/err")"
  echo "ok [$what]"
}

# reports WHAT PATTERN: morav ended with status 1 and one line on standard error matching.
reports() {
  ((STATUS == 1)) || fail "$1: morav ended with $STATUS"
  [[ $(wc -l <"$SCRATCH/err") == 1 ]] || fail "$1: not one line: $(cat "$SCRATCH/err")"
  grep -Eq -- "$2" "$SCRATCH/err" || fail "$1: unclear message: $(cat "$SCRATCH/err")"
  echo "ok [$1]: $(cat "$SCRATCH/err")"
}

runs_in_the_terminal "no display named"
runs_in_the_terminal "no server at the display" DISPLAY=:$free
runs_in_the_terminal "WAYLAND_DISPLAY without XDG_RUNTIME_DIR" -u XDG_RUNTIME_DIR \
  WAYLAND_DISPLAY=wayland-0
runs_in_the_terminal "--terminal with no display" -- --terminal

start_morav -- --window
wait_for_end
reports "--window with no display" '^morav: .*DISPLAY=.*, WAYLAND_DISPLAY='
start_morav -- --terminal --window
wait_for_end
reports "--terminal --window with no display" '^morav: .*DISPLAY=.*, WAYLAND_DISPLAY='

(cd "$RUN_DIR" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$BINARY" --terminal) \
  </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err"
STATUS=$?
reports "--terminal with no terminal" '^morav: .*terminal'
[[ ! -s $SCRATCH/out ]] || fail "--terminal with no terminal: morav wrote on standard output"

# A title picture missing, morav typed in a shell: the report, Ctrl+C taken as its key, a
# line naming the picture and the folder, and the shell's prompt on a line of its own.
EMPTY_DIR=$SCRATCH/empty
mkdir -p "$EMPTY_DIR"
EMPTY_DIR=$(cd "$EMPTY_DIR" && pwd -P)
tm kill-server 2>/dev/null
runs=$((runs + 1))
SOCKET=$FIRST_SOCKET-$runs
# Wide enough for the folder's line.
start 240 25 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH="$(dirname "$BINARY"):$PATH" \
  bash -c 'cd "$1" && PS1="$ " exec bash --norc --noprofile' - "$EMPTY_DIR"
wait_for '^\$'
type_line 'morav --terminal; echo "status=$?"'
wait_for '^Hit any key to return to system'
# Keys typed in the short pause before the report's wait are passed over: the wait has
# begun once the terminal no longer reads whole lines.
deadline=$((SECONDS + WAIT_LIMIT_S))
until stty -F "$(tm display -p '#{pane_tty}')" -a | grep -qw -- -icanon; do
  ((SECONDS <= deadline)) || fail "the report's wait did not begin"
  sleep 0.05
done
keys C-c
wait_for '^status='
shown=$(screen_text | sed -n '/^File not found/,$p' | sed 's/ *$//')
# The report names the statement that loads the upper picture by its line in title.cpp, the
# address's offset too; its segment stands for the file's name.
line=$(grep -n 'load_picture(console, kUpperPictureName' "$(dirname "$0")/../../morav/title.cpp" |
  cut -d: -f1)
expected="File not found in line $line of module morav    at address A10D:$(printf '%04X' "$line")
Hit any key to return to system
morav: the title picture morav.lgt is missing from $EMPTY_DIR
status=53
\$"
[[ $shown == "$expected" ]] || fail "Ctrl+C at a missing picture's report left: '$shown'"
echo "ok [Ctrl+C at a missing picture's report]"

# On a display that is there, --terminal (last) still takes the terminal.
if command -v Xvfb >/dev/null; then
  source "$(dirname "${BASH_SOURCE[0]}")/../support/private_x.sh"
  start_xvfb
  runs_in_the_terminal "--window --terminal with a display" \
    DISPLAY="$DISPLAY" SDL_VIDEODRIVER=x11 -- --window --terminal
else
  echo "skipped [--terminal with a display]: Xvfb is missing (tools/setup installs xvfb)"
fi
echo PASS
