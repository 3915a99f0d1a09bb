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
stop_x() { [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null; }
trap 'stop_x; cleanup' EXIT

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
  rm -f "$SCRATCH/err"
  start 80 25 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${settings[@]}" \
    bash -c 'cd "$1" && exec "$2" "${@:4}" 2>"$3"' - "$RUN_DIR" "$BINARY" "$SCRATCH/err" "$@"
}

# wait_for_end: until morav's pane is dead; STATUS is its exit status.
wait_for_end() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  until [[ $(tm display -p '#{pane_dead}') == 1 ]]; do
    ((SECONDS <= deadline)) || fail "morav still ran after ${WAIT_LIMIT_S}s"
    sleep 0.05
  done
  STATUS=$(tm display -p '#{pane_dead_status}')
}

# runs_in_the_terminal WHAT SETTING... [-- ARGUMENT...]: morav takes the terminal's screen,
# passes its title on a key, asks for the birthday there, and on Enter and a key at the
# closing title ends with status 0, having said nothing on standard error.
runs_in_the_terminal() {
  local what=$1 deadline=$((SECONDS + WAIT_LIMIT_S))
  shift
  start_morav "$@"
  until [[ $(tm display -p '#{alternate_on}') == 1 ]]; do
    ((SECONDS <= deadline)) || fail "$what: morav did not take the terminal"
    [[ $(tm display -p '#{pane_dead}') == 0 ]] || fail "$what: morav ended: $(cat "$SCRATCH/err")"
    sleep 0.05
  done
  keys Space
  wait_for 'Birthday \(M/D/Y\)'
  keys Enter
  until ! screen_text | grep -q 'Birthday'; do
    ((SECONDS <= deadline)) || fail "$what: the closing title did not show"
    sleep 0.05
  done
  keys Space
  wait_for_end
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

# On a display that is there, --terminal (last) still takes the terminal.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 800x600x24 3>"$SCRATCH/display" \
    2>"$SCRATCH/xvfb.log" &
  XVFB_PID=$!
  deadline=$((SECONDS + WAIT_LIMIT_S))
  until [[ -s $SCRATCH/display ]]; do
    ((SECONDS <= deadline)) || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
    sleep 0.05
  done
  runs_in_the_terminal "--window --terminal with a display" \
    DISPLAY=:"$(head -n 1 "$SCRATCH/display")" SDL_VIDEODRIVER=x11 -- --window --terminal
else
  echo "skipped [--terminal with a display]: Xvfb is missing (tools/setup installs xvfb)"
fi
echo PASS
