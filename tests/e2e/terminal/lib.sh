# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the terminal end-to-end scripts: a private tmux server per test, waiting for
# what the screen should show (never for a fixed time), and plain failure messages.
# Usage: source lib.sh BINARY SCRATCH_DIR

set -u
BINARY=$(realpath "$1")
SCRATCH=$2
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"
SOCKET="hterm-e2e-$(basename "$SCRATCH")-$$"
WAIT_LIMIT_S=${WAIT_LIMIT_S:-30}  # a limit for failures only: every wait ends once the screen shows it
printf 'set -g status off\nset -g remain-on-exit on\nset -g history-limit 0\n' > "$SCRATCH/tmux.conf"

tm() { tmux -L "$SOCKET" -f "$SCRATCH/tmux.conf" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"*  # a killed server may leave its socket
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tm capture-pane -p >&2 2>/dev/null
  exit 1
}

# start COLUMNS ROWS COMMAND...: a detached session whose only pane runs the command in a
# UTF-8 xterm-256color terminal.
start() {
  local columns=$1 rows=$2
  shift 2
  tm new-session -d -x "$columns" -y "$rows" \
    env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$@" || fail "tmux would not start"
}

# A shell in the pane, for tests that look at the terminal after the program.
start_shell() {
  start "$1" "$2" env PS1='$ ' bash --norc --noprofile
}

screen_text() { tm capture-pane -p; }
screen_row() { screen_text | sed -n "${1}p"; }

# wait_for REGEX [ROW]: until the screen (or that row) matches the extended regex.
wait_for() {
  local pattern=$1 row=${2:-} deadline=$((SECONDS + WAIT_LIMIT_S))
  while ((SECONDS <= deadline)); do
    if [[ -n $row ]]; then
      screen_row "$row" | grep -Eq -- "$pattern" && return 0
    else
      screen_text | grep -Eq -- "$pattern" && return 0
    fi
    sleep 0.05
  done
  fail "waited ${WAIT_LIMIT_S}s for /$pattern/${row:+ on row $row}"
}

# wait_for_file PATH: until the file exists and is not empty.
wait_for_file() {
  local deadline=$((SECONDS + WAIT_LIMIT_S))
  while ((SECONDS <= deadline)); do
    [[ -s $1 ]] && return 0
    sleep 0.05
  done
  fail "waited ${WAIT_LIMIT_S}s for $1"
}

# expect_row ROW TEXT: the row, trailing spaces cut, is exactly the text.
expect_row() {
  local shown
  shown=$(screen_row "$1" | sed 's/ *$//')
  [[ $shown == "$2" ]] || fail "row $1 is '$shown', expected '$2'"
}

keys() { tm send-keys "$@"; }
# type_line TEXT: the characters literally, then Enter.
type_line() { tm send-keys -l -- "$1" && tm send-keys Enter; }

repeat() { local text=$1 count=$2 out=""; for ((i = 0; i < count; i++)); do out+=$text; done; printf '%s' "$out"; }
spaces() { printf '%*s' "$1" ''; }

# cell_colours ROW COLUMN: "FOREGROUND BACKGROUND" of a cell (1-based) as colour numbers
# 0..255, or "d" for the terminal's default, read from the pane's escape sequences.
# Cells that the program erased rather than wrote are not reported by tmux.
cell_colours() {
  tm capture-pane -p -e -N -S $(($1 - 1)) -E $(($1 - 1)) | perl -CS -ne '
    my ($fg, $bg, $column, $want) = ("d", "d", 0, '"$2"');
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        my @p = split /;/, ($1 eq "" ? "0" : $1);
        while (@p) {
          my $n = shift @p;
          if ($n == 0) { ($fg, $bg) = ("d", "d") }
          elsif ($n >= 30 && $n <= 37) { $fg = $n - 30 } elsif ($n >= 90 && $n <= 97) { $fg = $n - 82 }
          elsif ($n >= 40 && $n <= 47) { $bg = $n - 40 } elsif ($n >= 100 && $n <= 107) { $bg = $n - 92 }
          elsif ($n == 39) { $fg = "d" } elsif ($n == 49) { $bg = "d" }
          elsif ($n == 38 || $n == 48) { shift @p; my $c = shift @p; if ($n == 38) { $fg = $c } else { $bg = $c } }
        }
      } elsif (s/^\e[^a-zA-Z]*[a-zA-Z]//) {
      } elsif (s/^[^\n]//) {
        if (++$column == $want) { print "$fg $bg\n"; exit }
      } else { s/^.//s }
    }'
}

# expect_colours ROW COLUMN "FOREGROUND BACKGROUND" (a glob: "* 1" for any foreground)
expect_colours() {
  local shown
  shown=$(cell_colours "$1" "$2")
  [[ $shown == $3 ]] || fail "cell $1,$2 has colours '$shown', expected '$3'"
}

# pane_picture NAME: the pane as the PC's text screen shows it, kept in the scratch folder as
# NAME.pane (tmux's capture with its colours), NAME.ppm (by the tool in $PANE_PICTURE) and,
# where ImageMagick is installed, NAME.png, stripped of its dates so that the same screen
# always gives the same bytes.
pane_picture() {
  local base=$SCRATCH/$1
  tm capture-pane -p -e -N > "$base.pane" || fail "tmux would not capture the pane"
  "${PANE_PICTURE:?the script names no pane_picture tool}" "$base.pane" "$base.ppm" ||
    fail "no picture of the pane"
  if command -v convert >/dev/null; then
    convert "$base.ppm" -strip "png:$base.png" || fail "ImageMagick made no PNG of $base.ppm"
  else
    echo "note: ImageMagick's convert is missing: $1.ppm is kept, with no PNG"
  fi
}
