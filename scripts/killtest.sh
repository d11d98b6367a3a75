#!/usr/bin/env bash
# Kills the headless game with SIGKILL N times at random moments while it plays a level, saves
# and uploads to a local cloud server (started on a free port with a temporary data folder),
# restarting it each time over the same user folder. After every run it checks that
#   - the stored record parses (corrupt),
#   - no counted change older than the last device save is missing: the record's saveNum is at
#     least the one the game printed before its last full second of play, and never goes back
#     (lost),
#   - nothing was set aside: no "gdata.unreadable.*" key, no "prefs.sqlite.damaged-*" file (aside).
# It prints  kills=N runs=R corrupt=0 lost=0 aside=0  and fails when any of the three is not 0.
#   scripts/killtest.sh N [BUILD_DIR]       (default build/; builds it when needed)
set -euo pipefail
cd "$(dirname "$0")/.."

want=${1:?usage: scripts/killtest.sh N [BUILD_DIR]}
build=${2:-build}
if [ ! -x "$build/tarvo" ] || [ ! -x "$build/tarvo-server" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvo tarvo-server >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-killtest.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

user="$work/user"
mkdir -p "$user/server"
"$build/tarvo-server" --port 0 --bind 127.0.0.1 --data-dir "$user/server" > "$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(grep -o 'listening on https://[^:]*:[0-9]*' "$work/server.log" | grep -o '[0-9]*$' || true)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "killtest: the server did not start" >&2; exit 1; }
printf '{"cloud": {"port": %s}}\n' "$port" > "$work/settings.json"

# One run: the level played to its end (two counted changes), device saves every second, an
# upload after 300 s, and a dump after every stretch of play.
cat > "$work/play.script" <<'SCRIPT'
dump
tap uiNotice/card/play
wait 1.6
dump
drag 3 0 2
wait 0.3
drag 4 0 2
wait 0.3
drag 0 4 0
wait 2.5
dump
wait 1.1
dump
wait 150
dump
wait 151
dump
wait 1.1
dump
wait 1.1
dump
SCRIPT

run() {  # run NUMBER: starts the game for that run in the background
  local day
  day=$(date -u -d "2026-05-01 +$1 days" +%Y-%m-%dT12:00:00)
  "$build/tarvo" --headless --user-dir "$user" --settings "$work/settings.json" --now "$day" --seed "$1" \
    --level 0 1 0 --script "$work/play.script" > "$work/out.txt" 2> "$work/err.txt" &
}

# How long a whole run takes here, so the kills spread over all of it.
start=$(date +%s%N)
run 0
wait $! || { echo "killtest: the game failed:" >&2; cat "$work/err.txt" >&2; exit 1; }
span_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$span_ms" -lt 20 ] && span_ms=20

check() {  # check KILLED: reads the store and the run's output; prints "corrupt lost aside saveNum"
  python3 - "$user" "$work/out.txt" "$work/floor" "$1" <<'PY'
import glob, json, os, sqlite3, sys
user, out, floor_file, killed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
floor = int(open(floor_file).read()) if os.path.exists(floor_file) else 0
corrupt = lost = aside = 0
saved = -1
db = sqlite3.connect(os.path.join(user, "prefs.sqlite"))
rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
db.close()
aside += sum(1 for k in rows if k.startswith("gdata.unreadable."))
aside += len(glob.glob(os.path.join(user, "prefs.sqlite.damaged-*")))
try:
    record = json.loads(rows["gdata"]) if "gdata" in rows else {}
    if not isinstance(record, dict):
        raise ValueError("not an object")
    saved = int(record.get("saveNum", 0))
except Exception:
    corrupt = 1
# Complete dump lines; everything before the last one has passed a device save since.
dumps = []
for line in open(out, errors="replace"):
    if not line.endswith("\n"):
        break
    try:
        dumps.append(json.loads(line)["data"]["saveNum"])
    except Exception:
        pass
settled = dumps[-2] if len(dumps) >= 2 else floor
if not killed and dumps:
    settled = dumps[-1] if len(dumps) >= 2 else settled
if not corrupt and saved < max(settled, floor):
    lost = 1
if not corrupt:
    floor = max(floor, saved)
open(floor_file, "w").write(str(floor))
print(corrupt, lost, aside, saved)
PY
}
read -r corrupt lost aside saved < <(check 0)

kills=0 runs=1 n=0
while [ "$kills" -lt "$want" ]; do
  n=$((n + 1))
  run "$n"
  pid=$!
  sleep "$(awk -v s="$span_ms" -v r="$RANDOM" 'BEGIN { printf "%.3f", s * (r / 32768.0) * 1.05 / 1000 }')"
  killed=0
  if kill -KILL "$pid" 2>/dev/null; then killed=1; fi
  wait "$pid" 2>/dev/null || true
  runs=$((runs + 1))
  [ "$killed" -eq 1 ] && kills=$((kills + 1))
  read -r c l a s < <(check "$killed")
  corrupt=$((corrupt + c)); lost=$((lost + l)); aside=$((aside + a))
  if [ $((c + l + a)) -gt 0 ]; then
    echo "killtest: run $n (killed=$killed): corrupt=$c lost=$l aside=$a saveNum=$s" >&2
    tail -3 "$work/out.txt" | cut -c1-200 >&2 || true
  fi
done
echo "kills=$kills runs=$runs corrupt=$corrupt lost=$lost aside=$aside"
[ $((corrupt + lost + aside)) -eq 0 ]
