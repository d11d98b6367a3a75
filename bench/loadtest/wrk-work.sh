# Sourced by the wrk scripts: a work folder $dir under /tmp (named after $work_name), removed at
# exit, and at exit a stop for every process whose id stands in server_pid or in one of the
# variables named by $stop_pids (a sampler, a scraper, nginx), each waited for.
dir=$(mktemp -d "/tmp/tarvo-${work_name:-wrk}-XXXXXX")
server_pid=""
cleanup() {
  local v pid
  for v in ${stop_pids:-} server_pid; do
    pid=${!v:-}
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT
# The cores each side runs on, when given (a shared machine: the server, or nginx, on some cores
# and wrk on others, so neither takes the other's): SERVER_CPUS and CLIENT_CPUS are taskset lists.
# Prefixes of the command (taskset execs it, so a process started with & keeps its own id in $!).
on_server_cpus=()
if [ -n "${SERVER_CPUS:-}" ]; then on_server_cpus=(taskset -c "$SERVER_CPUS"); fi
on_client_cpus=()
if [ -n "${CLIENT_CPUS:-}" ]; then on_client_cpus=(taskset -c "$CLIENT_CPUS"); fi
