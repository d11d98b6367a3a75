#!/usr/bin/env bash
# Starts the local cloud server (build/tarvo-server) in the background unless it already runs.
# It never stops a server: one it started keeps running after the game closes, and one that was
# running already is left alone. Its data (records, certificate authority, log) lives in
#   ${XDG_DATA_HOME:-~/.local/share}/tarvo/server
# and the game trusts the authority there (setting cloud.caFile).
#   scripts/server-up.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
server="$build/tarvo-server"
data_home=${XDG_DATA_HOME:-${HOME:-.}/.local/share}
dir="$data_home/tarvo/server"
pidfile="$dir/server.pid"
logfile="$dir/server.log"

if [ ! -x "$server" ]; then
  echo "server-up: $server is not built" >&2
  exit 1
fi
mkdir -p "$dir"
chmod 700 "$dir" 2>/dev/null || true

# Ours and still alive?
if [ -f "$pidfile" ]; then
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
     [ "$(cat "/proc/$pid/comm" 2>/dev/null || true)" = "tarvo-server" ]; then
    echo "server-up: the cloud server already runs (pid $pid)"
    exit 0
  fi
  rm -f "$pidfile"
fi

start_line=0
[ -f "$logfile" ] && start_line=$(wc -l < "$logfile")
nohup "$server" --data-dir "$dir" >> "$logfile" 2>&1 < /dev/null &
pid=$!
echo "$pid" > "$pidfile"

# Wait until it listens, so the game's first request finds it.
for _ in $(seq 1 100); do
  if tail -n +"$((start_line + 1))" "$logfile" | grep -q "listening on"; then
    echo "server-up: the cloud server runs (pid $pid, log $logfile)"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    rm -f "$pidfile"
    if tail -n +"$((start_line + 1))" "$logfile" | grep -q "cannot listen"; then
      # Something else holds the port: most likely a server started by hand. Leave it alone.
      echo "server-up: the port is taken; using the server that holds it"
      exit 0
    fi
    echo "server-up: the cloud server did not start:" >&2
    tail -n +"$((start_line + 1))" "$logfile" >&2
    exit 1
  fi
  sleep 0.1
done
echo "server-up: the cloud server is slow to start; see $logfile" >&2
exit 0
