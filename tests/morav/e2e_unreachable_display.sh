# SPDX-License-Identifier: GPL-2.0-or-later
# A display that cannot be reached ends morav at once, before anything is read or drawn:
# status 1 and one line on standard error that names DISPLAY and WAYLAND_DISPLAY. SDL's
# offscreen and dummy drivers, which show the window to nobody, are never fallen back on.
source "$(dirname "$0")/e2e_lib.sh" "$@"
start_x  # a server with screen 0 only, for a screen it lacks
server=$DISPLAY

# A display number with no server: no socket and no lock of one.
free=$((5000 + $$ % 1000))
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done
runtime=$SCRATCH/runtime  # a session's folder with no Wayland compositor in it
mkdir -m 700 "$runtime"

# expect_refused WHAT NAME=VALUE...: morav with only these display settings is refused.
expect_refused() {
  local what=$1
  shift
  (cd "$RUN_DIR" &&
    exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout "$WAIT_LIMIT_S" "$DEMO") \
    >"$SCRATCH/out" 2>"$SCRATCH/err"
  local status=$?
  ((status != 124)) || fail "$what: morav still ran after ${WAIT_LIMIT_S}s"
  ((status == 1)) || fail "$what: morav ended with $status"
  [[ $(wc -l <"$SCRATCH/err") == 1 ]] || fail "$what: not one line on standard error"
  grep -Eq '^morav: .*DISPLAY=.*, WAYLAND_DISPLAY=' "$SCRATCH/err" ||
    fail "$what: the line names no display"
  [[ ! -s $SCRATCH/out ]] || fail "$what: morav wrote on standard output"
  echo "$what: $(cat "$SCRATCH/err")"
}

expect_refused "no server at the display" DISPLAY=:$free
expect_refused "an empty DISPLAY" DISPLAY=
expect_refused "a DISPLAY that names nothing" DISPLAY=garbage
expect_refused "a screen the server lacks" DISPLAY=$server.7
expect_refused "WAYLAND_DISPLAY without a compositor" WAYLAND_DISPLAY=wayland-biorhythm-$$ \
  XDG_RUNTIME_DIR="$runtime"
expect_refused "WAYLAND_DISPLAY without XDG_RUNTIME_DIR" -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0
expect_refused "both, neither reachable" DISPLAY=:$free WAYLAND_DISPLAY=wayland-biorhythm-$$ \
  XDG_RUNTIME_DIR="$runtime"
expect_refused "SDL_VIDEODRIVER=x11 with no server" SDL_VIDEODRIVER=x11 DISPLAY=:$free

# And without SDL_VIDEODRIVER a display that is there still gets the window.
unset SDL_VIDEODRIVER
start_morav
expect_page 1-title
"$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
wait_for_demo_end
((STATUS == 0)) || fail "on a display that is there, morav ended with $STATUS"
