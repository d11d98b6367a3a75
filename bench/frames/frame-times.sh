#!/usr/bin/env bash
# Frame times and triangles of the game window with SDL's software renderer, under Xvfb when no
# display is set (the figures of the drawing goals):
#   - the scripted tour (tour.script) and the country carousel (carousel.script) at 540 x 960 and
#     1080 x 1920: the window's --frame-stats (drawn-frame p50/p99, triangles and pixels a frame);
#   - the share of a core that screens take while only their ambient effects move (a hint's hand,
#     sparkles, snowflakes) or nothing does: the CPU time of a run waiting 12 s minus one waiting
#     2 s, over the 10 s between.
#   bench/frames/frame-times.sh [GAME_BINARY]        (default: build/tarvo)
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/tarvo}
here=bench/frames
work=$(mktemp -d /tmp/tarvo-frame-times.XXXXXX)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
XVFB_SCREEN=1200x2000x24 . scripts/xvfb-display.sh
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

quiet() { grep -v "ALSA\|no audio device" || true; }  # the machine may have no sound card
play() {  # play USER SIZE SCRIPT ARGS...: one window run, its frame statistics on standard error
  local user=$1 size=$2 script=$3; shift 3
  mkdir -p "$work/$user"
  "$game" --offline --user-dir "$work/$user" --now 2026-05-01T12:00:00 --seed 1 --window-size "$size" \
    --frame-stats --script "$script" "$@" > /dev/null
}

for size in 540x960 1080x1920; do
  for run in tour carousel; do
    echo "== $run at $size"
    play "$run-$size" "$size" "$here/$run.script" --start-screen uiCountryGroup 2>&1 | quiet | sed 's/^/  /'
  done
done

# cpu NAME SETUP ARGS...: the share of a core between 2 s and 12 s of waiting after the SETUP lines.
cpu() {
  local name=$1 setup=$2; shift 2
  local t=()
  for w in 2 12; do
    printf '%b\nwait %s\n' "$setup" "$w" > "$work/$name.script"
    rm -rf "$work/cpu-$name"
    /usr/bin/time -f "%U %S" -o "$work/time" "$game" --offline --user-dir "$work/cpu-$name" --now 2026-05-01T12:00:00 \
      --seed 1 --window-size 540x960 --script "$work/$name.script" "$@" > /dev/null 2>&1
    t+=("$(awk '{print $1 + $2}' "$work/time")")
  done
  printf '  %-34s %5.1f %% of a core\n' "$name" "$(echo "(${t[1]} - ${t[0]}) * 10" | bc -l)"
}
echo "== CPU at 540x960 while waiting"
cpu "country screen, tutorial hand" "frames 30" --start-screen uiCountryGroup
cpu "dish screen, tutorial hand" "frames 30\ntap uiCountryGroup/content/tile0\nwait 1" --start-screen uiCountryGroup
cpu "pass screen, sparkles" "frames 30" --level 0 0 0 --start-screen uiPassNormal
cpu "shop, snowflakes" "frames 30" --start-screen uiShop
cpu "sign-in (still)" "frames 30" --start-screen uiSign
