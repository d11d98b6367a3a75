#!/usr/bin/env bash
# Starts the local cloud server (build/tarvo-server) in the background unless it already runs,
# and stops it again when the games that use it have closed. Its data (records, certificate
# authority, log) lives in
#   ${XDG_DATA_HOME:-~/.local/share}/tarvo/server
# and the game trusts the authority there (setting cloud.caFile).
#
#   scripts/server-up.sh [BUILD_DIR]              start it unless it runs (default BUILD_DIR: build)
#   scripts/server-up.sh --game PID [BUILD_DIR]   the same for the game run by process PID (./play):
#                                                 PID is counted among the server's games
#   scripts/server-up.sh --release PID            process PID's game has closed: a server started
#                                                 for games stops once none of its games is left
#   scripts/server-up.sh --stop                   stops the user's server in any case
#   scripts/server-up.sh --web DIR [...]          the same, and the server also serves the browser
#                                                 build in DIR over plain HTTP on 127.0.0.1 (a port
#                                                 of its own, in web.port; the last one again, at
#                                                 first 8444), so
#                                                 the window and the page share one server; one
#                                                 running without the page is restarted with it
#   TARVO_SERVER_PORT=N overrides the port of data/settings.json (for tests); TARVO_WEB_PORT=N
#   the page's port.
#
# A server that was running before (started by hand, or by this script without --game) is never
# stopped by --release: only --stop stops it.
#
# A server already on the port is used only when it proves to be the user's own: its
# certificate must verify against the user's authority. When the port belongs to anyone else
# (another user's server, another program), the user's server starts on a free port instead and
# the port is recorded as cloud.port in the user's settings override
# (${XDG_DATA_HOME:-~/.local/share}/tarvo/settings.json), so the game talks to it and never
# waits on a server it cannot trust.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=start game="" web=""
if [ "${1:-}" = --web ]; then
  web=${2:?--web needs the folder of the browser build}
  shift 2
fi
case "${1:-}" in
  --game) mode=start game=${2:?--game needs a process id}; shift 2 ;;
  --release) mode=release game=${2:?--release needs a process id}; shift 2 ;;
  --stop) mode=stop; shift ;;
esac
if [ -n "$game" ] && ! [[ "$game" =~ ^[0-9]+$ ]]; then
  echo "server-up: $game is not a process id" >&2
  exit 2
fi

build=${1:-build}
if [ -n "$web" ]; then
  [ -f "$web/index.html" ] || { echo "server-up: $web holds no browser build (scripts/web.sh --build-only)" >&2; exit 1; }
  web=$(cd "$web" && pwd)
fi
server="$build/tarvo-server"
data_home=${XDG_DATA_HOME:-${HOME:-.}/.local/share}
user_dir="$data_home/tarvo"
dir="$user_dir/server"
pidfile="$dir/server.pid"
portfile="$dir/server.port"
webportfile="$dir/web.port"  # the page's port, while the server serves it
lastwebport="$dir/web.last-port"  # and the one it had last, asked for again
logfile="$dir/server.log"
override="$user_dir/settings.json"
games="$dir/games"          # one empty file per game using the server, named by its process id
for_games="$dir/for-games"  # present when the server was started for games and ends with them

# The pid of the user's server when it runs, else nothing.
running_pid() {
  local pid
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
     [ "$(cat "/proc/$pid/comm" 2>/dev/null || true)" = "tarvo-server" ]; then
    echo "$pid"
  fi
}

stop_server() {
  local pid
  pid=$(running_pid)
  rm -f "$for_games"
  if [ -z "$pid" ]; then
    echo "server-up: no cloud server of this user runs"
    rm -f "$pidfile" "$portfile" "$webportfile"
    return 0
  fi
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "server-up: the cloud server (pid $pid) did not stop within 10 s; see $logfile" >&2
    return 1
  fi
  rm -f "$pidfile" "$portfile" "$webportfile"
  echo "server-up: stopped the cloud server (pid $pid)"
}

# Games come and go at once in several terminals: the count and the stop are done under a lock.
lock_games() {
  mkdir -p "$games"
  exec 9>"$dir/games.lock"
  flock 9
}

if [ "$mode" = stop ]; then
  [ -d "$dir" ] || { echo "server-up: no cloud server of this user runs"; exit 0; }
  lock_games
  rm -f "$games"/*
  stop_server
  exit $?
fi

if [ "$mode" = release ]; then
  [ -d "$dir" ] || exit 0
  lock_games
  rm -f "$games/$game"
  for f in "$games"/*; do
    [ -e "$f" ] || continue
    p=${f##*/}
    if kill -0 "$p" 2>/dev/null; then
      exit 0  # another game still uses it
    fi
    rm -f "$f"  # a game that ended without saying so
  done
  if [ -f "$for_games" ]; then
    stop_server
  elif pid=$(running_pid) && [ -n "$pid" ]; then
    echo "server-up: the cloud server keeps running (pid $pid); scripts/server-up.sh --stop stops it"
  fi
  exit 0
fi

if [ ! -x "$server" ]; then
  echo "server-up: $server is not built" >&2
  exit 1
fi
mkdir -p "$dir"
chmod 700 "$dir" 2>/dev/null || true

default_port=${TARVO_SERVER_PORT:-$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["cloud"].get("port", 8443))' data/settings.json)}
if ! [[ "$default_port" =~ ^[0-9]+$ ]]; then
  echo "server-up: the port $default_port is not a number" >&2
  exit 1
fi

# Records the port the game is to use in the user's override (other settings there are kept);
# the default port is recorded too, so an earlier record of another port does not stay.
record_port() {
  python3 - "$override" "$1" <<'EOF'
import json, os, sys
path, port = sys.argv[1], int(sys.argv[2])
try:
    with open(path) as f:
        values = json.load(f)
    if not isinstance(values, dict):
        raise ValueError("not an object")
except FileNotFoundError:
    values = {}
except ValueError as e:
    sys.exit("server-up: %s is not a settings file (%s); the port %d is not recorded" % (path, e, port))
cloud = values.setdefault("cloud", {})
if cloud.get("port") == port:
    sys.exit(0)
cloud["port"] = port
tmp = path + ".tmp"
with open(tmp, "w") as f:
    json.dump(values, f, indent=2)
    f.write("\n")
os.replace(tmp, path)
EOF
}

# True when something takes connections on the port.
port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# True when the server on the port shows a certificate issued by the user's authority.
ours_on() {
  [ -f "$dir/ca.pem" ] || return 1
  curl -s -o /dev/null --max-time 5 --cacert "$dir/ca.pem" "https://localhost:$1/default/tarvo-get-grade"
}

if [ -n "$game" ]; then
  lock_games
  touch "$games/$game"
fi

say_page() { echo "server-up: the page is on http://127.0.0.1:$(cat "$webportfile")/"; }

# The page's origin (its address and port) is where the browser keeps the page's storage: the
# same port every time, the one used before if any.
web_port=${TARVO_WEB_PORT:-$(cat "$lastwebport" 2>/dev/null || echo 8444)}
[[ "$web_port" =~ ^[0-9]+$ ]] || web_port=8444
keep_for_games=0  # a server restarted for the page still ends with its games

# Ours and still alive?
if [ -f "$pidfile" ]; then
  pid=$(running_pid)
  if [ -n "$pid" ]; then
    port=$(cat "$portfile" 2>/dev/null || echo "$default_port")
    if [[ "$port" =~ ^[0-9]+$ ]] && ours_on "$port"; then
      record_port "$port"
      if [ -z "$web" ] || [ -f "$webportfile" ]; then
        echo "server-up: the cloud server already runs (pid $pid, port $port)"
        [ -f "$webportfile" ] && say_page
        exit 0
      fi
      # The page needs its port: the same server again, with it (its games' calls retry).
      [ -f "$for_games" ] && keep_for_games=1
      echo "server-up: the cloud server runs without the page; restarting it with the page"
      stop_server
    fi
  fi
  rm -f "$pidfile" "$portfile" "$webportfile"
fi

port=$default_port
if port_taken "$port"; then
  if ours_on "$port"; then
    # The user's own server, started by hand: leave it alone and use it.
    record_port "$port"
    echo "server-up: the port $port holds the user's own cloud server; using it"
    [ -z "$web" ] || echo "server-up: it was started by hand and serves no page; stop it (scripts/server-up.sh --stop) to have the page" >&2
    exit 0
  fi
  echo "server-up: the port $port belongs to a server this user cannot trust; starting one on a free port"
  port=0
fi

start() {
  start_line=0
  [ -f "$logfile" ] && start_line=$(wc -l < "$logfile")
  local page=()
  [ -n "$web" ] && page=(--web "$web" --web-port "$2")
  # Its own session, so a Ctrl+C meant for the game does not reach it: it stops when told.
  setsid "$server" --data-dir "$dir" --port "$1" "${page[@]}" >> "$logfile" 2>&1 < /dev/null 9>&- &
  pid=$!
  echo "$pid" > "$pidfile"
  if [ -n "$game" ] || [ $keep_for_games -eq 1 ]; then touch "$for_games"; else rm -f "$for_games"; fi
  # Wait until it listens, so the game's first request finds it.
  for _ in $(seq 1 100); do
    line=$(tail -n +"$((start_line + 1))" "$logfile" | grep -m1 "listening on" || true)
    if [ -n "$line" ]; then
      bound=$(sed -E 's|.*listening on https?://[^ ]*:([0-9]+).*|\1|' <<< "$line")
      echo "$bound" > "$portfile"
      record_port "$bound"
      echo "server-up: the cloud server runs (pid $pid, port $bound, log $logfile)"
      if [ -n "$web" ]; then
        tail -n +"$((start_line + 1))" "$logfile" | grep -m1 "page on http" |
          sed -E 's|.*page on http://[^ ]*:([0-9]+).*|\1|' > "$webportfile"
        cp "$webportfile" "$lastwebport"
        say_page
      fi
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$pidfile"
      if tail -n +"$((start_line + 1))" "$logfile" | grep -q "cannot listen"; then
        return 2
      fi
      echo "server-up: the cloud server did not start:" >&2
      tail -n +"$((start_line + 1))" "$logfile" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "server-up: the cloud server is slow to start; see $logfile" >&2
  exit 0
}

rm -f "$webportfile"
if [ -n "$web" ] && port_taken "$web_port"; then
  echo "server-up: the page's port $web_port is taken; the page gets a free one (a browser keeps a page's storage by its address)"
  web_port=0
fi

rc=0
start "$port" "$web_port" || rc=$?
if [ "$rc" -eq 2 ]; then
  # Taken between the look and the start: free ports instead.
  start 0 0
fi
