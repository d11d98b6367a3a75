# Sourced by the screenshot scripts: starts a cloud server on a free port with its own data folder
# under $work, registers a few players with grades, and writes $work/settings.json, the settings
# override that points the game at it. The caller's EXIT trap runs stop_server.
#   work=$(mktemp -d); source docs/screenshots/server.sh; start_server
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
start_server() {
  build/tarvo-server --port 0 --data-dir "$work/server" --settings data/settings.json > "$work/server.log" 2>&1 &
  server_pid=$!
  local port=
  for _ in $(seq 1 100); do
    port=$(grep -o 'listening on https://127.0.0.1:[0-9]*' "$work/server.log" | grep -o '[0-9]*$' || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "$0: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

  local key
  key=$(python3 -c 'import json; print(json.load(open("data/settings.json"))["cloud"]["apiKey"])')
  endpoint() { python3 -c "import json,sys; print(json.load(open('data/settings.json'))['cloud']['endpoints'][sys.argv[1]])" "$1"; }
  call() {  # call FUNCTION FIELD=VALUE...
    local host
    host="$(endpoint "$1").localhost"
    local args=()
    for f in "${@:2}"; do args+=(--data-urlencode "$f"); done
    curl -sS --fail --cacert "$work/server/ca.pem" --resolve "$host:$port:127.0.0.1" -H "x-api-key: $key" \
      "${args[@]}" "https://$host:$port/default/$1" > /dev/null
  }
  local n=0 player name level score uid
  for player in "Rosa:7:5120" "Надя:6:4480.5" "李小龍:5:3900" "عمر:4:2760" "प्रिया:4:2210" "Kai:3:1500" "さくら:2:820"; do
    IFS=: read -r name level score <<< "$player"
    uid=$(printf 'a%031d' "$n")
    n=$((n + 1))
    call tarvo-new-player "uid=$uid" "name=$name"
    call tarvo-update-grade "uid=$uid" "name=$name" "level=$level" "score=$score"
  done
  printf '{"cloud": {"port": %s, "caFile": "%s"}}\n' "$port" "$work/server/ca.pem" > "$work/settings.json"
}
