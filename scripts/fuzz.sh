#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs every one of them
# for SECONDS seconds, all in parallel, one process each. Each run starts from the seed corpus in
# fuzz/corpus/<name>/ and grows a working copy in build-fuzz/fuzz-work/<name>/corpus; what it
# finds lands in build-fuzz/fuzz-work/<name>/artifacts (crash-*, timeout-*, oom-*, leak-*,
# slow-unit-*). An input counts as a time-out when it takes longer than 1 s when run again alone
# afterwards: on a shared machine a busy moment can stretch any input past 1 s, so the live run
# only stops at 10 s and notes every input slower than 1 s for that second look.
# At the end one line per target:
#   <name>: execs=N per_second=R slowest_s=S crashes=0 timeouts=0 ooms=0
# and the status is 1 when any target found something. Copy an artifact into the seed corpus
# once it is fixed, so ./test replays it from then on.
#   scripts/fuzz.sh SECONDS [NAME...]     (default: every target; FUZZ_BUILD_DIR=DIR builds elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [NAME...]}
shift
dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON \
  -DTARVO_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target tarvo_fuzzers >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" .cpp); names+=("${n%_fuzz}"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for n in "${names[@]}"; do
  work="$dir/fuzz-work/$n"
  mkdir -p "$work/corpus" "$work/artifacts"
  [ -d "fuzz/corpus/$n" ] && cp -n "fuzz/corpus/$n"/* "$work/corpus/" 2>/dev/null || true
  "$dir/${n}_fuzz" "$work/corpus" -max_total_time="$seconds" -timeout=10 -report_slow_units=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" > "$work/log.txt" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

status=0
for n in "${names[@]}"; do
  work="$dir/fuzz-work/$n"
  execs=$(grep -o 'number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1 || true)
  rate=$(grep -o 'average_exec_per_sec: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1 || true)
  slowest=$(grep -o 'slowest_unit_time_sec: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1 || true)
  count() { find "$work/artifacts" -name "$1-*" | wc -l; }
  crashes=$(( $(count crash) + $(count leak) + $(count deadly) ))
  # Slow inputs of the live run, timed again on their own.
  timeouts=0
  for f in $(find "$work/artifacts" -name 'timeout-*' -o -name 'slow-unit-*'); do
    t0=$(date +%s%N)
    "$dir/${n}_fuzz" "$f" > /dev/null 2>&1 || true
    [ $(( ($(date +%s%N) - t0) / 1000000 )) -gt 1000 ] && timeouts=$((timeouts + 1))
  done
  ooms=$(count oom)
  echo "$n: execs=${execs:-0} per_second=${rate:-0} slowest_s=${slowest:-0} crashes=$crashes timeouts=$timeouts ooms=$ooms"
  if [ $((crashes + timeouts + ooms)) -gt 0 ]; then status=1; fi
done
exit $status
