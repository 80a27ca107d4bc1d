#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs each of them for
# RUNS executions (default 10^7) on one core, seeded from examples/. Prints each target's
# executions per second and time; a crash stops with the input in build-fuzz/crash-*.
#   fuzz.sh [TARGET...]     RUNS=N  JOBS=N (targets run side by side, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-10000000}
jobs=${JOBS:-1}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_FUZZ=ON \
    -DTAVRIN_BUILD_APP=OFF -DTAVRIN_BUILD_BENCH=OFF >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
ninja -C build-fuzz "${targets[@]}" >/dev/null
run() {
  local t=$1 corpus=build-fuzz/corpus/$1 log=build-fuzz/$1.log
  mkdir -p "$corpus"
  cp -n examples/* "$corpus"/ 2>/dev/null || true
  local start=$SECONDS
  if build-fuzz/tests/"$t" -runs="$runs" -max_len=4096 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/crash-"$t"- "$corpus" >"$log" 2>&1; then
    local rate
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$t: $runs runs in $((SECONDS - start)) s, $rate exec/s"
  else
    echo "$t: FAILED after $((SECONDS - start)) s (see $log)"
    return 1
  fi
}
status=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
