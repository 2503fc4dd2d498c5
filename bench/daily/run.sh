#!/usr/bin/env bash
# Micro-benchmarks of the everyday answers (prayer times, Hijri date, a spoken sum), built
# with the benchmark library in build/bench-micro.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/bench-micro -G Ninja -DCMAKE_BUILD_TYPE=Release -DYARO_BENCH=ON \
  -DYARO_TESTS=OFF >/dev/null
cmake --build build/bench-micro --target yaro_bench >/dev/null
exec build/bench-micro/yaro_bench --benchmark_filter='BM_(PrayerDay|HijriDate|SpokenSum)' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
