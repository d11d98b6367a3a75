#!/usr/bin/env bash
# The cost of a get-playerdata (a game-like record: 4.5 KB, 570 quote characters) and of a
# leaderboard page against nginx serving each answer as a static file, side by side in one run,
# both over HTTPS keep-alive, measured by wrk (Debian package wrk):
#   bench/loadtest/wrk-vs-nginx.sh [BUILD_DIR] [CONNECTIONS] [SECONDS]
# Prints, for each: requests/s, the p99 latency, and CPU per request of the serving processes
# (from /proc); then the same with a new connection (a full TLS handshake) for every request,
# whose extra CPU is the cost of a handshake.
# Like for like: both speak TLS 1.3 only with the same key exchanges (X25519, then P-256), and
# both close a kept connection after 1,000 requests (the server's --max-requests default), so
# the kept-alive figures include a handshake every 1,000 requests on both sides.
# SERVER_CPUS, NGINX_CPUS and WRK_CPUS, when set, pin each to its own cores (taskset -c lists),
# so that neither side's load takes the other's cores, e.g.
#   SERVER_CPUS=0-3 NGINX_CPUS=4-7 WRK_CPUS=8-11 bench/loadtest/wrk-vs-nginx.sh build 8 5
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
conns=${2:-8}
seconds=${3:-5}
for p in wrk nginx curl; do
  command -v "$p" >/dev/null || { echo "wrk-vs-nginx: $p is not installed" >&2; exit 1; }
done

# The cores of a taskset list ("0-3,8"); empty for none given.
count_cpus() {
  [ -n "$1" ] || return 0
  python3 -c 'import sys; print(sum(int(b) - int(a) + 1 for a, _, b in (p.partition("-") if "-" in p else (p, "", p) for p in sys.argv[1].split(","))))' "$1"
}
# Pinned, each side runs one thread (nginx: one worker) per core it has.
nginx_workers=$(count_cpus "${NGINX_CPUS:-}")
server_threads=$(count_cpus "${SERVER_CPUS:-}")
server_args="${server_args:-}${server_threads:+ --event-threads $server_threads}"

nginx_pid=""
work_name=wrk stop_pids=nginx_pid
. bench/loadtest/wrk-work.sh

. bench/loadtest/wrk-server.sh

# A game-like record, saved once, and a full leaderboard page; the same bytes as nginx's files.
record=$(python3 bench/loadtest/game-record.py)
api() { curl -s --cacert "$dir/data/ca.pem" -H "x-api-key: $key" "$@"; }
api -o /dev/null --data-urlencode "uid=w1" --data-urlencode "data=$record" \
  "https://localhost:$port/default/tarvo-save-playerdata"
for i in $(seq 1 20); do
  api -o /dev/null --data-urlencode "uid=b$i" --data-urlencode "name=Player $i" -d "level=$((i % 7))" \
    -d "score=$((1000 - i * 13))" "https://localhost:$port/default/tarvo-update-grade"
done
mkdir -p "$dir/www" "$dir/nginx"
api "https://localhost:$port/default/tarvo-get-playerdata?uid=w1" > "$dir/www/record.json"
api "https://localhost:$port/default/tarvo-get-leaderboard?page=0" > "$dir/www/board.json"

# nginx's workers run as another user: the static file must be readable to them.
chmod 755 "$dir" "$dir/www"
chmod 644 "$dir/www/record.json" "$dir/www/board.json"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$dir/nginx/nginx.conf" <<EOF
worker_processes ${nginx_workers:-auto};
daemon off;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $dir/nginx; proxy_temp_path $dir/nginx; fastcgi_temp_path $dir/nginx;
  uwsgi_temp_path $dir/nginx; scgi_temp_path $dir/nginx;
  keepalive_requests 1000;
  ssl_protocols TLSv1.3;
  ssl_ecdh_curve X25519:prime256v1;
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $dir/data/server.pem;
    ssl_certificate_key $dir/data/server-key.pem;
    root $dir/www;
  }
}
EOF
${NGINX_CPUS:+taskset -c "$NGINX_CPUS"} nginx -p "$dir/nginx" -e "$dir/nginx/error.log" -c "$dir/nginx/nginx.conf" &
nginx_pid=$!
sleep 0.5

# CPU ticks of a process and its children threads (utime + stime), or of nginx's workers.
ticks() {
  local total=0
  for p in "$@"; do
    local stat
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    read -r -a f <<< "$stat"
    total=$((total + f[11] + f[12]))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)

measure() {  # name url extra-header pids...
  local name=$1 url=$2 header=$3; shift 3
  local before after out rps requests p99
  before=$(ticks "$@")
  out=$(${WRK_CPUS:+taskset -c "$WRK_CPUS"} wrk -t 2 -c "$conns" -d "${seconds}s" --latency -H "x-api-key: $key" ${header:+-H "$header"} "$url")
  after=$(ticks "$@")
  rps=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
  p99=$(awk '$1 == "99%" {print $2}' <<< "$out")
  if grep -q "Non-2xx" <<< "$out"; then echo "$name: $(grep Non-2xx <<< "$out")" >&2; fi
  requests=$(awk '/requests in/ {print $1}' <<< "$out")
  python3 -c "import sys; t=($after-$before)/$hz; n=$requests; print('%-30s rps=%s  p99=%s  cpu_us_per_request=%.1f  (%d requests, %.2f s CPU)' % ('$name', '$rps', '$p99', t*1e6/max(n,1), n, t))"
}

workers=$(pgrep -P "$nginx_pid" | tr '\n' ' ')
echo "conns=$conns seconds=$seconds cores=$(nproc) load=$(cut -d' ' -f1 /proc/loadavg)" \
  "server on ${SERVER_CPUS:-any}, nginx on ${NGINX_CPUS:-any}, wrk on ${WRK_CPUS:-any}"
for round in 1 2; do
  measure "nginx static record" "https://127.0.0.1:$nginx_port/record.json" "" $workers
  measure "get-playerdata" "https://127.0.0.1:$port/default/tarvo-get-playerdata?uid=w1" "" "$server_pid"
  measure "nginx static board" "https://127.0.0.1:$nginx_port/board.json" "" $workers
  measure "get-leaderboard" "https://127.0.0.1:$port/default/tarvo-get-leaderboard?page=0" "" "$server_pid"
done
# A handshake per request: CPU per request less the kept-alive figure is the handshake's cost.
for round in 1 2; do
  measure "nginx, new connection each" "https://127.0.0.1:$nginx_port/record.json" "Connection: close" $workers
  measure "server, new connection each" "https://127.0.0.1:$port/default/tarvo-get-playerdata?uid=w1" \
    "Connection: close" "$server_pid"
done
