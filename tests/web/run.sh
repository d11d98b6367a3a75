#!/usr/bin/env bash
# The browser tests (browser_test.py): builds the browser build with scripts/web.sh --build-only
# (its libraries come from the cache outside the tree, built when missing) and drives it in
# Debian's chromium. Exits 77 (skipped), saying why, where chromium or emscripten is not installed.
#   tests/web/run.sh BUILD_DIR WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 work=$2

skip() { echo "browser tests skipped: $1" >&2; exit 77; }
command -v chromium >/dev/null || skip "chromium is not installed (apt-get install chromium)"
command -v emcc >/dev/null || skip "emscripten is not installed (apt-get install emscripten)"
/usr/bin/python3 -c "import websockets, fontTools" 2>/dev/null ||
  skip "python3-websockets or python3-fonttools is not installed"

"$root/scripts/web.sh" --build-only >"$work.build.log" 2>&1 || { tail -40 "$work.build.log"; exit 1; }
exec /usr/bin/python3 "$root/tests/web/browser_test.py" --server "$build/tarvo-server" --tarvo "$build/tarvo" \
  --site "$root/build-web/site" --scenarios "$root/tests/scenarios" --work "$work"
