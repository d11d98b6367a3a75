#!/usr/bin/env bash
# How fast the game starts: N runs (default 20) of the game showing one frame and quitting
# ("frames 1"), headless and in the window (under Xvfb when no display is set), each over a user
# folder of its own. Prints the median and the fastest wall time of each, and the median of the
# window's own report "first frame presented N ms after launch" from its log.
#   scripts/start-time.sh [-n RUNS] [GAME_BINARY...]        (default: build/tarvo)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20
while getopts "n:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [GAME_BINARY...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
games=("$@")
[ ${#games[@]} -eq 0 ] && games=(build/tarvo)

work=$(mktemp -d /tmp/tarvo-start-time.XXXXXX)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
. scripts/xvfb-display.sh
echo "frames 1" > "$work/one-frame.script"

# Median and minimum of the numbers on standard input.
stats() { sort -n | awk '{v[NR] = $1} END {printf "median %.1f ms, fastest %.1f ms", v[int((NR + 1) / 2)], v[1]}'; }
ms() { date +%s%N; }

k=0
for game in "${games[@]}"; do
  for mode in headless window; do
    user="$work/user$k-$mode"
    mkdir -p "$user"
    args=(--offline --user-dir "$user" --script "$work/one-frame.script")
    [ "$mode" = headless ] && args=(--headless "${args[@]}")
    : > "$work/times"
    for _ in $(seq 1 "$runs"); do
      t0=$(ms)
      "$game" "${args[@]}" > /dev/null 2>&1 || true
      t1=$(ms)
      echo "$(((t1 - t0) / 1000)) / 1000" | bc -l >> "$work/times"
    done
    printf '%s %-8s start, one frame, exit: %s (%d runs)\n' "$game" "$mode" "$(stats < "$work/times")" "$runs"
    if [ "$mode" = window ] && grep -q "first frame presented" "$user/tarvo.log" 2>/dev/null; then
      printf '%s %-8s first frame presented (its log): %s\n' "$game" "$mode" \
        "$(grep -o 'first frame presented [0-9]* ms' "$user/tarvo.log" | awk '{print $4}' | stats)"
    fi
  done
  k=$((k + 1))
done
