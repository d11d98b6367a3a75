#!/usr/bin/env bash
# Installs the Debian packages Tarvo needs, when any is missing.
#   scripts/deps.sh play   what the game and the local cloud server need to build and run
#   scripts/deps.sh        that and what the tests need (./test): the test libraries, Xvfb, the
#                          scale-out servers the server tests start (PostgreSQL, Redis, nginx;
#                          several of them start a system service when installed) and clang 14
#                          for the fuzz targets, and what the browser build and its tests need
#   scripts/deps.sh web    what the game, the server and the browser build need (scripts/web.sh)
# The browser build's packages (emscripten, chromium, ...) are tried apart: where they cannot be
# installed, everything else still builds and ./test skips the browser tests, saying so.
set -euo pipefail

PLAY_PACKAGES=(
  cmake g++ ninja-build pkg-config
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libpq-dev libhiredis-dev libsystemd-dev
  fonts-dejavu-core fonts-noto-color-emoji fonts-noto-core fonts-noto-cjk
  curl openssl python3
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox sqlite3
  postgresql redis-server nginx
  clang libclang-rt-14-dev
  systemd debhelper dpkg-dev lintian desktop-file-utils appstream
)

# emscripten and the tools that build its libraries from Debian's sources; chromium to test it in.
WEB_PACKAGES=(
  emscripten dpkg-dev tcl python3-fonttools python3-brotli
  chromium python3-websockets
)

web=()
case "${1:-test}" in
  play) wanted=("${PLAY_PACKAGES[@]}") ;;
  test) wanted=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}"); web=("${WEB_PACKAGES[@]}") ;;
  web) wanted=("${PLAY_PACKAGES[@]}"); web=("${WEB_PACKAGES[@]}") ;;
  *) echo "usage: scripts/deps.sh [play|test|web]" >&2; exit 2 ;;
esac

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then echo "$p"; fi
  done
}
mapfile -t missing < <(missing_of "${wanted[@]}")
mapfile -t missing_web < <(missing_of "${web[@]}")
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
