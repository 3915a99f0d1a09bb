# SPDX-License-Identifier: GPL-2.0-or-later
# A terminal that goes away while kavel ignores SIGHUP (as under nohup): kavel notices the
# lost terminal and ends as a hangup would have it end, with status 128 + SIGHUP (129), not
# by a signal nor a crash, instead of waiting for keys for ever.
# A parent outside kavel learns how it ended: tmux cannot tell once its server is gone. The
# terminal's modes are not looked at: a hung-up terminal is gone with its modes.
source "$(dirname "$0")/lib.sh" "$@"

start 80 25 perl -e '
  my $scratch = shift;
  $SIG{HUP} = "IGNORE";  # inherited by kavel
  my $pid = fork // die "no fork: $!";
  if ($pid == 0) { exec { $ARGV[0] } @ARGV or die "no kavel: $!" }
  open my $file, ">", "$scratch/pid.new" or die; print $file "$pid\n"; close $file;
  rename "$scratch/pid.new", "$scratch/pid";
  waitpid $pid, 0;
  my ($signal, $core, $status) = ($? & 127, $? & 128, $? >> 8);
  open $file, ">", "$scratch/ending.new" or die;
  print $file ($signal ? "signal $signal" . ($core ? " (core dumped)" : "") : "status $status"), "\n";
  close $file;
  rename "$scratch/ending.new", "$scratch/ending";
' "$SCRATCH" "$BINARY"
wait_for_file "$SCRATCH/pid"
pid=$(cat "$SCRATCH/pid")
wait_for 'Press SpaceBar to continue' 22
tm kill-server  # closes the pane's terminal
deadline=$((SECONDS + WAIT_LIMIT_S))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS <= deadline)) || { kill -KILL "$pid"; fail "kavel still runs without its terminal"; }
  sleep 0.05
done
wait_for_file "$SCRATCH/ending"
ending=$(cat "$SCRATCH/ending")
expected="status $((128 + $(kill -l HUP)))"
[[ $ending == "$expected" ]] || fail "kavel ended with $ending, expected $expected"
echo PASS
