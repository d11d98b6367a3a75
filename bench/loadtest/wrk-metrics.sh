#!/usr/bin/env bash
# What a Prometheus scrape every second costs the clients: get-playerdata of a game-like record
# (a 4.5 KB record with 570 quote characters) under wrk, in pairs of runs without and with a
# scrape of /metrics every second, side by side:
#   bench/loadtest/wrk-metrics.sh [BUILD_DIR] [CONNECTIONS] [SECONDS] [PAIRS]
# Prints each run's requests/s and, at the end, the mean change with scrapes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
conns=${2:-8}
seconds=${3:-5}
pairs=${4:-4}
for p in wrk curl; do
  command -v "$p" >/dev/null || { echo "wrk-metrics: $p is not installed" >&2; exit 1; }
done

scraper_pid=""
work_name=wrk stop_pids=scraper_pid
. bench/loadtest/wrk-work.sh

server_args="--metrics-port 0"
. bench/loadtest/wrk-server.sh
metrics_port=$(sed -nE 's|.*metrics on http://[^ ]*:([0-9]+)/metrics.*|\1|p' "$dir/server.log" | head -1)

record=$(python3 -c 'import json; print(json.dumps({"saveNum": 1, "items": ["a"] * 285, "pad": "x" * 2700}))')
curl -s -o /dev/null --cacert "$dir/data/ca.pem" -H "x-api-key: $key" \
  --data-urlencode "uid=w1" --data-urlencode "data=$record" "https://localhost:$port/default/tarvo-save-playerdata"
url="https://localhost:$port/default/tarvo-get-playerdata?uid=w1"

run() {
  wrk -t 2 -c "$conns" -d "${seconds}s" -H "x-api-key: $key" "$url" | awk '/Requests\/sec/ {print $2}'
}
without=()
with=()
for i in $(seq 1 "$pairs"); do
  a=$(run)
  ( while sleep 1; do curl -s -o /dev/null "http://127.0.0.1:$metrics_port/metrics"; done ) &
  scraper_pid=$!
  b=$(run)
  kill "$scraper_pid"; wait "$scraper_pid" 2>/dev/null || true
  scraper_pid=""
  echo "pair $i: without scrapes $a/s, with a scrape a second $b/s"
  without+=("$a")
  with+=("$b")
done
python3 - "${without[*]}" "${with[*]}" <<'PY'
import sys
a = [float(x) for x in sys.argv[1].split()]
b = [float(x) for x in sys.argv[2].split()]
print(f"mean without {sum(a)/len(a):.0f}/s, with {sum(b)/len(b):.0f}/s: {100*(sum(b)/sum(a)-1):+.2f} %")
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
