#!/usr/bin/env bash
# Started without any display, the game says so in one line and exits 1 instead of running unseen.
#   no_display_test.sh TARVO OUT_DIR
set -u
tarvo=$1 out=$2
mkdir -p "$out"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$out/xdg" \
  timeout 20 "$tarvo" --offline >"$out/no-display.out" 2>"$out/no-display.err"
rc=$?
expected="tarvo: no display: set DISPLAY or use --headless"
if [ "$rc" -ne 1 ] || [ "$(cat "$out/no-display.err")" != "$expected" ]; then
  echo "expected exit 1 and the one line: $expected"
  echo "got exit $rc and:"
  cat "$out/no-display.err"
  exit 1
fi
echo "no display: one line, exit 1"
