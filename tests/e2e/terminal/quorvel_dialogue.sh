# SPDX-License-Identifier: GPL-2.0-or-later
# A whole quorvel dialogue in an 80x25 terminal, every answer typed, on a clock fixed at
# 14 March 2026, 23:15:41 UTC (defaults of March 1999, the proposal A231541.BIO), so that the
# screen is the same on every run. It is kept as quorvel-dialogue.png (tools/screenshots
# copies it for the README).
source "$(dirname "$0")/lib.sh" "$@"
PANE_PICTURE=$3
FIXED_CLOCK=$(realpath "$4")

# The clock is preloaded into quorvel alone; a sanitized quorvel lets it come before its own
# runtime. The shell stays after quorvel, so that the pane keeps the dialogue as it was.
start 80 25 env TZ=UTC FIXED_CLOCK_SECONDS=1773530141 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  bash -c 'cd "$1" || exit; LD_PRELOAD="$2" "$0"; echo "$?" > status; read -r' \
  "$BINARY" "$SCRATCH" "$FIXED_CLOCK"
answer() { wait_for "$1"; type_line "$2"; }
answer 'Enter the name for the chart:$' Anna
answer 'Date of birth:$' 01/01/60
answer 'Date to begin the chart \[03/01/99\]:$' 03/01/90
answer 'Date to end the chart \[03/31/90\]:$' 03/31/90
answer 'Enter the filename for the chart \[A231541.BIO\]:$' ANNA.BIO
wait_for 'Would you like to print the chart now \[Y\]es or \[N\]o\?$'
keys n
wait_for_file "$SCRATCH/status"
[[ $(cat "$SCRATCH/status") == 0 ]] || fail "quorvel ended with status $(cat "$SCRATCH/status")"

row=1
while IFS= read -r expected; do
  expect_row $row "$expected"
  row=$((row + 1))
done <<'SCREEN'


Quorvel - Version 3.00
Biorhythm charts to keep and to print, by the quorvel authors.


Enter the name for the chart: Anna

Enter the requested dates in the form MM/DD/YY or press RETURN to accept
the default date indicated in braces.

     Date of birth:                      01/01/60
     Date to begin the chart [03/01/99]: 03/01/90
     Date to end the chart [03/31/90]:   03/31/90

Enter the filename for the chart [A231541.BIO]: ANNA.BIO


Creating the chart ...

Would you like to print the chart now [Y]es or [N]o? n




SCREEN
grep -q 'Chart from 03/01/90 to 03/31/90' "$SCRATCH/ANNA.BIO" || fail "ANNA.BIO is not the chart"

pane_picture quorvel-dialogue
echo PASS
