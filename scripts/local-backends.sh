#!/usr/bin/env bash
# Starts a throw-away PostgreSQL and Redis on free loopback ports for trying the shared back ends
# (tarvo-server --db/--rank, tarvo-loadtest), and stops them again.
#   scripts/local-backends.sh start DIR   prints DB=postgresql://... and RANK=redis://...
#   scripts/local-backends.sh stop DIR
# Everything lives in DIR; nothing is kept past stop.
set -euo pipefail
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] || bin=$(dirname "$(command -v pg_ctl)")
as_pg=()
if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); fi

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

case "$cmd" in
start)
  mkdir -p "$dir"
  [ ${#as_pg[@]} -eq 0 ] || chown postgres "$dir"
  pg_port=$(free_port)
  redis_port=$(free_port)
  "${as_pg[@]}" "$bin/initdb" -D "$dir/pg" -A trust -U tarvo -E UTF8 --no-sync >"$dir/initdb.log"
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w -o \
    "-p $pg_port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
  redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --daemonize yes \
    --pidfile "$dir/redis.pid" --logfile "$dir/redis.log"
  echo "DB=postgresql://tarvo@127.0.0.1:$pg_port/postgres"
  echo "RANK=redis://127.0.0.1:$redis_port"
  ;;
stop)
  [ -d "$dir/pg" ] && "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null || true
  if [ -f "$dir/redis.pid" ]; then kill "$(cat "$dir/redis.pid")" 2>/dev/null || true; fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
