#!/usr/bin/env bash
# A backup of a large SQLite store while saves go on, measured by wrk (Debian package wrk):
#   bench/loadtest/wrk-backup.sh [BUILD_DIR] [PLAYERS] [SECONDS]
# Fills a store with PLAYERS graded players (1,000,000 by default) through the load tool's bulk
# path, then saves 4.5 KB records over HTTPS keep-alive (4 threads, 32 connections) for SECONDS
# (20) twice: once alone, once with `tarvo-server backup` started 3 s in. Prints the saves a
# second and their p99 in each run, the backup's time and size, the log (cloud.db-wal) at its
# largest during the backup, and how long after the backup it took to come back under its
# 32 MiB limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
players=${2:-1000000}
seconds=${3:-20}
command -v wrk >/dev/null || { echo "wrk-backup: wrk is not installed" >&2; exit 1; }

sampler_pid=""
work_name=backup stop_pids=sampler_pid
. bench/loadtest/wrk-work.sh

"$build/tarvo-loadtest" --players "$players" --connections 1 --seconds 0.2 --data-dir "$dir/data" > /dev/null 2>&1
. bench/loadtest/wrk-server.sh

. bench/loadtest/wrk-saves-lua.sh
saves_lua "$dir/saves.lua" "\"player-\" .. ((id * 7919 + counter) % $players)"

saves() {  # prints "rps p99"
  wrk -t 4 -c 32 -d "${seconds}s" --latency -s "$dir/saves.lua" "https://127.0.0.1:$port" |
    awk '/Requests\/sec/ {rps=$2} /^ +99%/ {p99=$2} END {print rps, p99}'
}
wal="$dir/data/cloud.db-wal"
limit=$((32 * 1024 * 1024))

read -r rps_alone p99_alone <<< "$(saves)"
echo "saves alone: $rps_alone/s, p99 $p99_alone"

# The log's size every 50 ms, with the time, while the second run goes on.
( while :; do echo "$(date +%s.%N) $(stat -c %s "$wal" 2>/dev/null || echo 0)"; sleep 0.05; done ) > "$dir/wal.txt" &
sampler_pid=$!
saves > "$dir/with.txt" &
saves_pid=$!
sleep 3
start=$(date +%s.%N)
"$build/tarvo-server" backup "$dir/backup.db" --data-dir "$dir/data" > "$dir/backup.log" 2>&1
end=$(date +%s.%N)
wait "$saves_pid"
sleep 1
kill "$sampler_pid" 2>/dev/null || true; sampler_pid=""
read -r rps_with p99_with < "$dir/with.txt"
echo "saves with a backup: $rps_with/s, p99 $p99_with"
echo "backup: $(cat "$dir/backup.log")"
python3 - "$dir/wal.txt" "$start" "$end" "$limit" <<'PY'
import sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 2]
start, end, limit = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
during = [s for t, s in rows if start <= t <= end]
peak = max(during) if during else 0
back = next((t - end for t, s in rows if t > end and s <= limit), None)
print(f"backup took {end - start:.2f} s; -wal at most {peak / 2**20:.1f} MiB during it "
      f"({len(during)} samples; {max(s for t, s in rows) / 2**20:.1f} MiB in the whole run); "
      + (f"back under 32 MiB {back:.2f} s after it" if back is not None else "not back under 32 MiB in the run"))
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
