# A terminal that goes away while kavel ignores SIGHUP (as under nohup): kavel notices the
# lost terminal and ends instead of waiting for keys for ever.
source "$(dirname "$0")/lib.sh" "$@"

start 80 25 bash -c 'trap "" HUP; echo $$ > "$1/pid"; exec "$0"' "$BINARY" "$SCRATCH"
wait_for_file "$SCRATCH/pid"
pid=$(cat "$SCRATCH/pid")
wait_for 'Press SpaceBar to continue' 22
tm kill-server  # closes the pane's terminal
deadline=$((SECONDS + WAIT_LIMIT_S))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS <= deadline)) || { kill -KILL "$pid"; fail "kavel still runs without its terminal"; }
  sleep 0.05
done
echo PASS
