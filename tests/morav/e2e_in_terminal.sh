# SPDX-License-Identifier: GPL-2.0-or-later
# morav's whole run inside a terminal emulator, with no display of its own (DISPLAY unset):
# the title, the birthday, the month chart and its four moves, Escape through the dissolves
# to the second title, a key, and the end with status 0. Each step waits until the terminal
# shows the page morav::run shows on the scripted platform for the same keys.
#   xterm  xterm -ti vt340 under a private Xvfb: sixel, which morav finds from the device
#          attributes itself; screenshots of the window checked at every model pixel. The
#          first chart's screenshot is kept as morav-terminal.png (tools/screenshots copies it).
#   kitty  kitty (software OpenGL) under a private Xvfb: the kitty graphics protocol, the
#          screenshots checked the same way.
#   tmux   a tmux pane, whose TERM makes morav take characters: the pane's rows, captured
#          with their colours, checked cell by cell.
#   tmux_large  the same in a pane of 160x50, where the pictures are twice as large.
# Usage: e2e_in_terminal.sh xterm|kitty|tmux|tmux_large MORAV SHOT_CHECK ROWS_CHECK TEST_PICTURES
#                           EXPECTED_PAGES SCRATCH_DIR
set -u
WAY=$1
MORAV=$(realpath "$2")
SHOT_CHECK=$(realpath "$3")
ROWS_CHECK=$(realpath "$4")
SCRATCH=$7
WAIT_LIMIT_S=${WAIT_LIMIT_S:-30}  # a limit for failures only
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"

needs() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (tools/setup installs it)"
      exit 77
    fi
  done
}
case $WAY in
  xterm | kitty) needs "$WAY" Xvfb xdotool import ;;
  tmux | tmux_large) needs tmux ;;
  *) echo "unknown terminal $WAY" >&2 && exit 2 ;;
esac

# 80x25 cells of 12x24 or so: the picture (640x480 there, as sixel too, which keeps off the
# last line) is as wide as the page, so that every model pixel shows whole. Text is shown in
# the PC's colours.
LINES_SHOWN=25
COLUMNS_SHOWN=80
IN_TMUX=no
case $WAY in
  tmux) IN_TMUX=yes ;;
  tmux_large) IN_TMUX=yes LINES_SHOWN=50 COLUMNS_SHOWN=160 ;;
esac
FONT_SIZE=14
PC_COLOURS=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
            555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
PC_OF_TERMINAL=(0 4 2 6 1 5 3 7)  # the terminal counts red, green, blue; the PC blue first
# pc_colour_of_terminal N: the PC colour (RRGGBB) the terminal's colour N (0..15) is set to.
pc_colour_of_terminal() { echo "${PC_COLOURS[$((PC_OF_TERMINAL[$1 % 8] + $1 / 8 * 8))]}"; }
# Sixel colours are whole percents: a channel's percent is up to 1.28 off at 8 bits (half of
# 255/100), and the terminal's rounding back to 8 bits adds up to 0.5, so less than 2 in
# all (xterm shows 0xAA as 0xAB, 0x55 as 0x54). kitty's RGB is exact.
TOLERANCE=$([[ $WAY == xterm ]] && echo 2 || echo 0)

XVFB_PID=
TERMINAL_PID=
SOCKET=
cleanup() {
  [[ -n $TERMINAL_PID ]] && kill "$TERMINAL_PID" 2>/dev/null
  if [[ -n $SOCKET ]]; then
    tm kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
  fi
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL ($WAY): $*" >&2
  echo "--- morav said ---" >&2
  cat "$SCRATCH/err" >&2 2>/dev/null
  [[ -s $SCRATCH/terminal.log ]] && echo "--- the terminal said ---" >&2 &&
    tail -n 20 "$SCRATCH/terminal.log" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/private_x.sh"

# The folder morav starts in, with both title pictures, and the expected pages in $PAGES.
RUN_DIR=$SCRATCH/run
PAGES=$SCRATCH/pages
mkdir -p "$RUN_DIR" "$PAGES"
"$5" "$RUN_DIR" || fail "no test pictures"
"$6" "$RUN_DIR" "$PAGES" || fail "no expected pages"

# What the terminal runs: morav as a user without a display runs it, its standard error
# and status kept.
cat >"$SCRATCH/run.sh" <<EOF
cd '$RUN_DIR' || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u MORAV_GRAPHICS '$MORAV' --terminal 2>'$SCRATCH/err'
echo \$? >'$SCRATCH/status.part' && mv '$SCRATCH/status.part' '$SCRATCH/status'
EOF

start_xterm() {
  local colours=() i
  for i in {0..15}; do colours+=(-xrm "XTerm*color$i: #$(pc_colour_of_terminal "$i")"); done
  xterm -ti vt340 -b 0 -geometry "${COLUMNS_SHOWN}x$LINES_SHOWN+0+0" -fa Monospace \
    -fs "$FONT_SIZE" -bg black -fg '#AAAAAA' -xrm 'XTerm*maxGraphicSize: 1920x1080' \
    "${colours[@]}" -e bash "$SCRATCH/run.sh" >"$SCRATCH/terminal.log" 2>&1 &
  TERMINAL_PID=$!
}

start_kitty() {
  local colours=() i
  for i in {0..15}; do colours+=(-o "color$i=#$(pc_colour_of_terminal "$i")"); done
  LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o font_family=monospace \
    -o "font_size=$FONT_SIZE" -o window_padding_width=0 -o remember_window_size=no \
    -o "initial_window_width=${COLUMNS_SHOWN}c" -o "initial_window_height=${LINES_SHOWN}c" \
    -o placement_strategy=top-left -o background=#000000 -o foreground=#AAAAAA \
    -o cursor_blink_interval=0 -o enable_audio_bell=no "${colours[@]}" \
    bash "$SCRATCH/run.sh" >"$SCRATCH/terminal.log" 2>&1 &
  TERMINAL_PID=$!
}

# WINDOW: the terminal's window, focused, for the keys.
find_window() {
  find_window_of "$TERMINAL_PID" "$WAY"
  xdotool windowfocus --sync "$WINDOW" || fail "the window would not take the focus"
}

tm() { tmux -L "$SOCKET" -f "$SCRATCH/tmux.conf" "$@"; }

# A detached tmux session of its own: TERM tmux's own, as inside any tmux (TMUX is left out,
# so that TERM alone tells morav where it is), with 24-bit colour.
start_tmux() {
  SOCKET="morav-e2e-$(basename "$SCRATCH")-$$"
  printf 'set -g status off\nset -g remain-on-exit on\nset -g history-limit 0\n' \
    >"$SCRATCH/tmux.conf"
  tm new-session -d -x "$COLUMNS_SHOWN" -y "$LINES_SHOWN" \
    env -u TMUX TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    bash "$SCRATCH/run.sh" || fail "tmux would not start"
}

# shows PAGE: whether the terminal shows the expected page now; the check's verdict in
# VERDICT, the screenshot or capture it judged in $SCRATCH/shot.ppm or shot.pane.
shows() {
  if [[ $IN_TMUX == yes ]]; then
    tm capture-pane -p -e -N >"$SCRATCH/shot.pane" 2>/dev/null &&
      VERDICT=$("$ROWS_CHECK" "$SCRATCH/shot.pane" "$PAGES/$1" direct)
  else
    import -window "$WINDOW" -depth 8 "ppm:$SCRATCH/shot.ppm" 2>/dev/null &&
      VERDICT=$("$SHOT_CHECK" "$SCRATCH/shot.ppm" "$PAGES/$1" "$LINES_SHOWN" "$COLUMNS_SHOWN" \
        "$([[ $WAY == xterm ]] && echo sixel || echo kitty)" "$TOLERANCE")
  fi
}

# expect_page NAME: until the terminal shows the expected page NAME.
expect_page() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  VERDICT=""
  while ((SECONDS <= deadline)); do
    [[ ! -e $SCRATCH/status ]] || fail "morav ended before the page $1"
    shows "$1" && return 0
    sleep 0.1
  done
  fail "the page $1: $VERDICT"
}

# key NAME / type TEXT: as X key names (xdotool) or tmux's.
key() {
  if [[ $IN_TMUX == yes ]]; then
    local name=$1
    case $name in
      space) name=Space ;; Return) name=Enter ;; plus) name=+ ;; minus) name=- ;;
      Prior) name=PPage ;; Next) name=NPage ;;
    esac
    tm send-keys "$name" || fail "tmux would not take the key $1"
  else
    xdotool key "$1" || fail "xdotool would not send the key $1"
  fi
}
type_text() {
  if [[ $IN_TMUX == yes ]]; then
    tm send-keys -l -- "$1" || fail "tmux would not take '$1'"
  else
    xdotool type -- "$1" || fail "xdotool would not type '$1'"
  fi
}

case $WAY in
  xterm) start_xvfb && start_xterm && find_window ;;
  kitty) start_xvfb && start_kitty && find_window ;;
  tmux | tmux_large) start_tmux ;;
esac

expect_page 1-title
key space
expect_page 2-birthday
type_text "5/12/1960-3/1/1988"
key Return
expect_page 3-march-1988
# The check tells pages apart: the chart is not next month's.
! shows 4-april-1988 || fail "the check took March 1988 for April"
if [[ $WAY == xterm ]]; then
  convert "$SCRATCH/shot.ppm" -strip "png:$SCRATCH/morav-terminal.png" ||
    fail "no PNG of the chart's screenshot"
fi
key plus
expect_page 4-april-1988
key minus
expect_page 5-march-1988
key Prior
expect_page 6-march-1989
key Next
expect_page 7-march-1988
key Escape
expect_page 8-title
key space

deadline=$((SECONDS + WAIT_LIMIT_S))
until [[ -e $SCRATCH/status ]]; do
  ((SECONDS <= deadline)) || fail "morav did not end"
  sleep 0.05
done
status=$(cat "$SCRATCH/status")
((status == 0)) || fail "morav ended with $status"
[[ ! -s $SCRATCH/err ]] || fail "morav said something on standard error"
echo PASS
