#!/usr/bin/env bash
# Under a window manager (openbox on its own Xvfb), the game launched five times opens where it
# was closed: the place kept in window.json is the one the window comes back to, within 2 px.
# A window kept or asked below the legible minimum opens at the minimum, which its hints carry.
set -euo pipefail
tarvo=$1
work=$2/placement-run
rm -rf "$work"
mkdir -p "$work"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
Xvfb -displayfd 3 -screen 0 1400x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it owns the root window's _NET_SUPPORTING_WM_CHECK.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

# Real time passes (the window manager maps and places the window) before the game closes.
printf 'wait 2\n' >"$work/script.txt"
place() { python3 -c 'import json,sys; j=json.load(open(sys.argv[1])); print(j["x"], j["y"], j["width"], j["height"])' "$1"; }

first=""
for run in 1 2 3 4 5; do
  "$tarvo" --user-dir "$work/user" --now 2026-05-01T12:00:00 --seed 1 --script "$work/script.txt" >/dev/null
  [ -s "$work/user/window.json" ] || { echo "run $run: the window's place was not kept" >&2; exit 1; }
  now=$(place "$work/user/window.json")
  echo "run $run: $now"
  if [ -z "$first" ]; then first=$now; continue; fi
  read -r x0 y0 w0 h0 <<<"$first"
  read -r x y w h <<<"$now"
  dx=$(( x > x0 ? x - x0 : x0 - x )); dy=$(( y > y0 ? y - y0 : y0 - y ))
  if [ "$dx" -gt 2 ] || [ "$dy" -gt 2 ] || [ "$w" != "$w0" ] || [ "$h" != "$h0" ]; then
    echo "run $run: the window moved from ($first) to ($now)" >&2
    exit 1
  fi
done

# A kept size below the game's minimum opens at the minimum.
python3 - "$work/user/window.json" <<'PY'
import json, sys
p = sys.argv[1]
j = json.load(open(p))
j["width"], j["height"] = 150, 150
json.dump(j, open(p, "w"))
PY
"$tarvo" --user-dir "$work/user" --now 2026-05-01T12:00:00 --seed 1 --script "$work/script.txt" >/dev/null
read -r x y w h <<<"$(place "$work/user/window.json")"
echo "kept 150x150: opened ${w}x${h}"
if [ "$w" -lt 270 ] || [ "$h" -lt 480 ]; then
  echo "the window opened at ${w}x${h}, below the minimum 270x480" >&2
  exit 1
fi

# A size asked on the command line is held at the minimum too, as the window manager sees it.
printf 'wait 3\n' >"$work/long.txt"
"$tarvo" --user-dir "$work/given" --now 2026-05-01T12:00:00 --seed 1 --window-size 150x150 --script "$work/long.txt" \
  >/dev/null &
game=$!
pids+=("$game")
seen=""
for _ in $(seq 50); do
  seen=$(xwininfo -name Tarvo 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {if (w) print w, h}') || true
  [ -n "$seen" ] && break
  sleep 0.1
done
sleep 0.5
seen=$(xwininfo -name Tarvo | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
hints=$(xprop -name Tarvo WM_NORMAL_HINTS)
wait "$game"
read -r w h <<<"$seen"
echo "asked 150x150: ${w}x${h}; $(echo "$hints" | grep -i 'minimum size' | tr -s ' ')"
if [ "$w" -lt 270 ] || [ "$h" -lt 480 ]; then
  echo "the window shows at ${w}x${h}, below the minimum 270x480" >&2
  exit 1
fi
echo "$hints" | grep -qi "minimum size: 270 by 480" || { echo "no minimum size in the hints: $hints" >&2; exit 1; }
