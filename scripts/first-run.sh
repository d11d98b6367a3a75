#!/usr/bin/env bash
# How long a newcomer waits for the window: for each revision a fresh clone of this repository,
# then `./play` with a cold compiler cache on a few cores of its own until the game has shown its
# first frame (it runs the one-line script "frames 1" and exits). The revisions run side by side,
# at the same time, each on its own cores, so they meet the same machine.
#   scripts/first-run.sh [-n CORES_EACH] [-f FIRST_CORE] REV...      (default: 2 cores, from 0; HEAD)
# Prints one line per revision, for example
#   rev=cea239e cores=0-1 seconds=512.3 cpu_seconds=1010.2 status=0 test_binaries=7
# (cpu_seconds: user and system time of everything ./play ran, the compilers above all).
# Needs a display: it starts its own Xvfb when DISPLAY is not set. The local cloud server that
# ./play starts is stopped again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

each=2
first=0
while getopts "n:f:" opt; do
  case $opt in
    n) each=$OPTARG ;;
    f) first=$OPTARG ;;
    *) echo "usage: $0 [-n CORES_EACH] [-f FIRST_CORE] REV..." >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
revs=("$@")
[ ${#revs[@]} -eq 0 ] && revs=(HEAD)

work=$(mktemp -d /tmp/tarvo-first-run.XXXXXX)
xvfb_pid=""
cleanup() {
  for d in "$work"/run*; do
    pidfile="$d/home/tarvo/server/server.pid"
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
  done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

. "$root/scripts/xvfb-display.sh"

echo "frames 1" > "$work/one-frame.script"
i=0
pids=()
for rev in "${revs[@]}"; do
  d="$work/run$i"
  mkdir -p "$d/home"
  git clone -q "$root" "$d/src"
  git -C "$d/src" checkout -q "$rev"
  lo=$((first + i * each))
  cores="$lo-$((lo + each - 1))"
  (
    cd "$d/src"
    start=$(date +%s.%N)
    set +e
    CCACHE_DISABLE=1 XDG_DATA_HOME="$d/home" /usr/bin/time -f "%U %S" -o "$d/cpu" \
      taskset -c "$cores" ./play --script "$work/one-frame.script" > "$d/play.log" 2>&1
    status=$?
    set -e
    end=$(date +%s.%N)
    tests=$(find build -maxdepth 1 -name '*_tests' -type f | wc -l)
    cpu=$(tail -n 1 "$d/cpu" | awk '{print $1 + $2}')
    printf 'rev=%s cores=%s seconds=%.1f cpu_seconds=%.1f status=%d test_binaries=%d\n' "$rev" "$cores" \
      "$(echo "$end - $start" | bc)" "$cpu" "$status" "$tests" > "$d/result"
  ) &
  pids+=($!)
  i=$((i + 1))
done
for p in "${pids[@]}"; do wait "$p" || true; done
for ((k = 0; k < i; k++)); do
  cat "$work/run$k/result"
  if ! grep -q 'status=0' "$work/run$k/result"; then tail -n 20 "$work/run$k/play.log" >&2; fi
done
