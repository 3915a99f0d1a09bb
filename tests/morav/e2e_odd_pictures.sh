# SPDX-License-Identifier: GPL-2.0-or-later
# Odd files in the upper picture's place. A FIFO and links to /dev/zero and /dev/urandom are
# refused at once, before anything is drawn, with "Path/File access error" (error 75) on
# standard error and in the window's title; closed, the window ends morav with status 75. A
# sparse 1 GB copy of a good picture is read only as far as a picture file can reach: the
# title shows as from the good file. In every case morav's memory stays under 64 MB.
source "$(dirname "$0")/e2e_lib.sh" "$@"
MEMORY_LIMIT_KB=$((64 * 1024))
start_x

picture=$RUN_DIR/morav.lgt
for odd in fifo dev-zero dev-urandom sparse-1g; do
  rm -f "$picture"  # the odd file of the case before, which the pictures' maker would open
  "$TEST_PICTURES" "$RUN_DIR" || fail "no test pictures"
  case $odd in
    fifo) rm "$picture" && mkfifo "$picture" ;;
    dev-zero) ln -sf /dev/zero "$picture" ;;
    dev-urandom) ln -sf /dev/urandom "$picture" ;;
    sparse-1g) truncate -s 1G "$picture" ;;
  esac
  start_morav
  if [[ $odd == sparse-1g ]]; then
    expect_page 1-title
    expected_status=0
  else
    wait_for_report '^Path/File access error in line [0-9]+ of module morav +at address '
    wait_for_title 'morav: Path/File access error in line * (press a key)' "with $odd "
    expected_status=75
  fi
  stop_watching_memory
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$DEMO_PID/status")
  echo "$odd: peak memory $peak kB"
  ((peak < MEMORY_LIMIT_KB)) || fail "with $odd morav held $peak kB, the limit is $MEMORY_LIMIT_KB kB"
  "$WINDOW_CLOSE" "$WINDOW" || fail "could not ask the window to close"
  wait_for_demo_end
  ((STATUS == expected_status)) || fail "with $odd morav ended with $STATUS"
  [[ ! -s $SCRATCH/out ]] || fail "with $odd morav wrote on standard output"
  echo "$odd: status $STATUS"
  cat "$SCRATCH/err"
done
rm -f "$picture"
