# Sourced by the wrk scripts: ticks PID... prints the CPU time the processes (all their threads)
# have taken so far, in ticks of hz a second.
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
