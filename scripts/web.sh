#!/usr/bin/env bash
# The game in a browser: builds the browser build into build-web/ (its libraries from Debian's
# source packages, once, cached outside the tree by scripts/web-deps.sh), lays it out for serving
# in build-web/site/ (hashed names, .gz and .br copies), builds the local cloud server and
# serves the page from it over plain HTTP on loopback (browsers take http://127.0.0.1 as a secure
# context), printing the address. Ctrl+C stops serving.
#   scripts/web.sh                 build; the user's local cloud server (the one ./play starts,
#                                  scripts/server-up.sh) serves the page beside the window's HTTPS
#                                  port, so the window and the page share one server
#   scripts/web.sh --build-only    build and lay out, serve nothing
#   scripts/web.sh --port 8080     further options: a server of its own, started with them, over
#                                  plain HTTP only; it keeps its records in
#                                  ${XDG_DATA_HOME:-~/.local/share}/tarvo/web-server unless
#                                  --data-dir says otherwise
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
server_args=()
for a in "$@"; do
  if [ "$a" = "--build-only" ]; then build_only=1; else server_args+=("$a"); fi
done

scripts/deps.sh web
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its JavaScript tools there
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
libs=$(scripts/web-deps.sh | tail -1)
mkdir -p build-web
/usr/bin/python3 web/emoji-subset.py /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf build-web/emoji.ttf data src
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_WEB_LIBS="$libs" \
  -DTARVO_WEB_EMOJI_FONT="$PWD/build-web/emoji.ttf" >/dev/null
cmake --build build-web -j "$jobs"
/usr/bin/python3 web/publish.py build-web build-web/site
echo "web: the page is in build-web/site ($(du -sh build-web/site | cut -f1) with its compressed copies)"
[ $build_only -eq 1 ] && exit 0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target tarvo-server
data_home=${XDG_DATA_HOME:-${HOME:-.}/.local/share}

if [ ${#server_args[@]} -eq 0 ]; then
  scripts/server-up.sh --web build-web/site --game $$
  trap 'scripts/server-up.sh --release $$' EXIT
  trap 'exit 130' INT TERM HUP
  page="http://127.0.0.1:$(cat "$data_home/tarvo/server/web.port")/"
  echo "web: open $page in a browser"
  # The server knows a player by the device's id: a page opened with the window's id plays the
  # window's record (the fragment stays in the browser, and the page takes it off the address).
  if [ -f "$data_home/tarvo/device-id" ]; then
    echo "web: to play this computer's window record there, open ${page}#device=$(head -1 "$data_home/tarvo/device-id")"
  fi
  echo "web: Ctrl+C stops serving (the server stays while a window uses it)"
  while sleep 3600; do :; done
fi

data_dir=$data_home/tarvo/web-server
given_dir=0
for a in "${server_args[@]}"; do [ "$a" = "--data-dir" ] && given_dir=1; done
[ $given_dir -eq 1 ] || server_args+=(--data-dir "$data_dir")
port_given=0
for a in "${server_args[@]}"; do [ "$a" = "--port" ] && port_given=1; done
[ $port_given -eq 1 ] || server_args+=(--port 0)
# The server prints "listening on http://ADDR:PORT"; the address of the page follows it.
build/tarvo-server --plain-http --web build-web/site "${server_args[@]}" | \
  sed -u 's|^tarvo-server listening on \(http://[^ ]*\) .*|&\nweb: open \1/ in a browser|'
