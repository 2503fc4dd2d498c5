#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 20) from its committed corpus, one per core at a time. New
# inputs go to build-fuzz/corpus/<target>, never into the repository; a crash or sanitizer
# report fails.
# Usage: fuzz/run.sh [SECONDS|build] [target...]   ("build" only builds)
# YARO_FUZZ_BUILD picks the build folder; YARO_FUZZ_TESTS=ON also builds yaro and the unit
# tests in it, so one sanitizer tree serves the fuzzers and the test suites (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
shift || true
build=${YARO_FUZZ_BUILD:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  "-DYARO_TESTS=${YARO_FUZZ_TESTS:-OFF}" -DYARO_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
[ "$secs" = build ] && exit 0
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Each target is single-threaded: as many run side by side as there are cores (YARO_FUZZ_JOBS),
# each still for SECONDS of its own. A target's verdict goes to a file and is printed in order.
width=${YARO_FUZZ_JOBS:-$(nproc)}
fuzz_one() {
  local t=$1 log="$build/$1.log"
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  if "$build/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "$t: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs" >"$build/$t.verdict"
  else
    { echo "$t: FAILED (see $log)"; tail -30 "$log"; } >"$build/$t.verdict"
  fi
}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$width" ]; do wait -n; done
  rm -f "$build/$t.verdict"
  fuzz_one "$t" &
done
wait
failed=()
for t in "${targets[@]}"; do
  cat "$build/$t.verdict" 2>/dev/null || echo "$t: FAILED (no verdict)"
  grep -q "^$t: ok" "$build/$t.verdict" 2>/dev/null || failed+=("$t")
done
[ "${#failed[@]}" -eq 0 ]
