#!/usr/bin/env bash
# Installs the Debian packages Tarvo needs, when any is missing.
#   scripts/deps.sh play   what the game and the local cloud server need to build and run
#   scripts/deps.sh        that and what the tests need (./test): the test libraries, Xvfb, the
#                          scale-out servers the server tests start (PostgreSQL, Redis, nginx;
#                          several of them start a system service when installed) and clang 14
#                          for the fuzz targets
set -euo pipefail

PLAY_PACKAGES=(
  cmake g++ ninja-build pkg-config
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libpq-dev libhiredis-dev libsystemd-dev
  fonts-dejavu-core fonts-noto-color-emoji
  curl openssl python3
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth sqlite3
  postgresql redis-server nginx
  clang libclang-rt-14-dev
  systemd debhelper dpkg-dev lintian desktop-file-utils appstream
)

case "${1:-test}" in
  play) wanted=("${PLAY_PACKAGES[@]}") ;;
  test) wanted=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/deps.sh [play|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
