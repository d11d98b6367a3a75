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
