#!/usr/bin/env bash
# Opens the game window, lets it run half a second, screenshots it and checks the picture; then
# opens it at a wide size (the picture letterboxed) with the frame statistics, and checks that
# the window's place was kept in the user folder only for the run without a given size; then
# opens it with no sound device, which the console tells in one line.
# Without a display it starts its own Xvfb on a free display (Xvfb picks one: -displayfd).
set -euo pipefail
tarvo=$1
work=$2/window-run
rm -rf "$work"
mkdir -p "$work"

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is missing (scripts/deps.sh installs it)" >&2
    exit 1
  fi
  Xvfb -displayfd 3 -screen 0 1400x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
fi
export SDL_AUDIODRIVER=dummy
# The X and GL driver libraries keep small allocations to the end (dbus, dlopen'ed drivers);
# the leak check of the game's own code runs in the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$work/script.txt" <<SCRIPT
frames 30
screenshot $work/window.png
dump
SCRIPT

"$tarvo" --user-dir "$work/user" --now 2026-05-01T12:00:00 --seed 1 --script "$work/script.txt" >"$work/out.txt"

if [ ! -s "$work/window.png" ]; then
  echo "no screenshot was written" >&2
  exit 1
fi
if [ "$(head -c 8 "$work/window.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "the screenshot is not a PNG" >&2
  exit 1
fi
size=$(stat -c %s "$work/window.png")
if [ "$size" -lt 4000 ]; then
  echo "the screenshot is suspiciously small ($size bytes): an empty frame?" >&2
  exit 1
fi
grep -q '"base":' "$work/out.txt" || { echo "no dump line" >&2; exit 1; }
echo "window screenshot: $work/window.png ($size bytes)"

[ -s "$work/user/window.json" ] || { echo "the window's place was not kept" >&2; exit 1; }

# A wide window: the screenshot has the window's pixel size; the statistics come at exit.
"$tarvo" --user-dir "$work/wide" --now 2026-05-01T12:00:00 --seed 1 --window-size 1280x720 --frame-stats \
  --script "$work/script.txt" >"$work/wide-out.txt" 2>"$work/wide-err.txt"
dims=$(od -An -tu1 -j16 -N8 "$work/window.png" | tr -s ' ' | sed 's/^ //')
read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$dims"
w=$(( (w3 << 24) + (w2 << 16) + (w1 << 8) + w0 )); h=$(( (h3 << 24) + (h2 << 16) + (h1 << 8) + h0 ))
[ "$w" = 1280 ] && [ "$h" = 720 ] || { echo "the wide screenshot is ${w}x${h}, not 1280x720" >&2; exit 1; }
grep -q "frames drawn:" "$work/wide-err.txt" || { echo "no frame statistics" >&2; cat "$work/wide-err.txt" >&2; exit 1; }
[ ! -e "$work/wide/window.json" ] || { echo "a given window size was kept" >&2; exit 1; }
grep "frames drawn\|draw calls\|frame time\|first frame" "$work/wide-err.txt"

# No sound device (ALSA asked for a device it does not have): one clear line, none of ALSA's own.
SDL_AUDIODRIVER=alsa AUDIODEV=tarvo-no-such-device "$tarvo" --user-dir "$work/silent" --now 2026-05-01T12:00:00 \
  --seed 1 --script "$work/script.txt" >/dev/null 2>"$work/silent-err.txt"
if grep -q "^ALSA lib" "$work/silent-err.txt" || [ "$(grep -c "No sound device: playing without sound" "$work/silent-err.txt")" != 1 ]; then
  echo "without a sound device the console should show one clear line:" >&2
  cat "$work/silent-err.txt" >&2
  exit 1
fi
