# Sourced by the wrk scripts: starts build/tarvo-server on a free port over a data folder in $dir,
# with a settings file whose API key is $key. Sets server_pid and port (the caller's cleanup stops
# the server). Needs build and dir set; server_args, when set, are more options for the server;
# SERVER_CPUS, when set, the cores it runs on (taskset -c).
key=WrkBenchKey0123456789abcdefghijklmnopqrs
echo "{\"cloud\": {\"apiKey\": \"$key\", \"gatewayDomain\": \"localhost\"}}" > "$dir/settings.json"
${SERVER_CPUS:+taskset -c "$SERVER_CPUS"} "$build/tarvo-server" --port 0 --data-dir "$dir/data" --settings "$dir/settings.json" ${server_args:-} > "$dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do grep -q "listening on" "$dir/server.log" && break; sleep 0.1; done
port=$(sed -nE 's|.*listening on https://[^ ]*:([0-9]+).*|\1|p' "$dir/server.log" | head -1)
