#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Tarvo need, when any is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth curl openssl sqlite3
  postgresql redis-server libpq-dev libhiredis-dev nginx
  clang libclang-rt-14-dev python3
)

# The browser build and its tests (scripts/web.sh, tests/web): emscripten and the tools that
# build its libraries from Debian's sources, and chromium to test it in. Where they cannot be
# installed, the rest still builds and ./test skips the browser tests, saying so.
WEB_PACKAGES=(
  emscripten dpkg-dev tcl chromium python3-websockets python3-fonttools python3-brotli
)

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_web < <(missing_of "${WEB_PACKAGES[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_web[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_web[@]} -gt 0 ]; then
  echo "Installing the browser build's packages: ${missing_web[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing_web[@]}" ||
    echo "deps: the browser build's packages could not be installed; the browser tests will be skipped" >&2
fi
