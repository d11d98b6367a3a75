#!/usr/bin/env bash
# Saves per second and the SQLite log's size under them, measured by wrk (Debian package wrk):
#   bench/loadtest/wrk-saves.sh [BUILD_DIR] [CONNECTIONS] [SECONDS]
# Each request saves a game-like record (4.5 KB, 570 quote characters) for a player of its own over HTTPS keep-alive (4 threads,
# 32 connections, 5 s by default). Prints saves/s, errors, and the log (cloud.db-wal) at its
# largest during the run (sampled every 50 ms) and after it, and the server's CPU time a save.
# SERVER_CPUS and WRK_CPUS, when set, pin each side to cores of its own (taskset -c lists).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
conns=${2:-32}
seconds=${3:-5}
command -v wrk >/dev/null || { echo "wrk-saves: wrk is not installed" >&2; exit 1; }

sampler_pid=""
work_name=saves stop_pids=sampler_pid
. bench/loadtest/wrk-work.sh

. bench/loadtest/wrk-server.sh
. bench/loadtest/wrk-cpu.sh

{ read -r record_head; read -r record_tail; } < <(python3 bench/loadtest/game-record.py --form)
cat > "$dir/saves.lua" <<LUA
local counter = 0
local head, tail = "$record_head", "$record_tail"
function setup(thread) thread:set("id", tostring(math.random(1, 1e9))) end
function request()
  counter = counter + 1
  local uid = "s" .. id .. "-" .. counter
  local body = "uid=" .. uid .. "&data=" .. head .. counter .. tail
  return wrk.format("POST", "/default/tarvo-save-playerdata",
    {["x-api-key"] = "$key", ["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
LUA

wal="$dir/data/cloud.db-wal"
( max=0; while :; do s=$(stat -c %s "$wal" 2>/dev/null || echo 0); [ "$s" -gt "$max" ] && max=$s && echo "$max" > "$dir/walmax"; sleep 0.05; done ) &
sampler_pid=$!
before=$(ticks "$server_pid")
out=$(${WRK_CPUS:+taskset -c "$WRK_CPUS"} wrk -t 4 -c "$conns" -d "${seconds}s" -s "$dir/saves.lua" "https://127.0.0.1:$port")
after=$(ticks "$server_pid")
sleep 0.2
kill "$sampler_pid" 2>/dev/null || true; sampler_pid=""
rps=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
errors=$(awk '/Non-2xx/ {print $NF}' <<< "$out"); errors=${errors:-0}
walmax=$(cat "$dir/walmax" 2>/dev/null || echo 0)
walnow=$(stat -c %s "$wal" 2>/dev/null || echo 0)
requests=$(awk '/requests in/ {print $1}' <<< "$out")
cpu_us=$(( (after - before) * 1000000 / hz / (requests > 0 ? requests : 1) ))
echo "saves conns=$conns seconds=$seconds load=$(cut -d' ' -f1 /proc/loadavg) rps=$rps cpu_us_per_save=$cpu_us non2xx=$errors" \
     "wal_max_mb=$((walmax / 1048576)) wal_after_mb=$((walnow / 1048576))"
