#!/bin/sh
# Builds the parse benchmark against a native build's layer libraries and runs both benchmarks.
# Usage: bench/youtube/run.sh [build dir]   (default: build/linux)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/linux}
out=${TMPDIR:-/tmp}/yaro-bench-youtube
python3 "$here/make_pages.py" "$out"
g++ -std=c++20 -O2 -I"$build/layers/services" "$here/parse_bench.cpp" "$build/libyaro_services.a" \
  "$build/libyaro_core.a" "$build/libyaro_platform.a" "$build/libyaro_common.a" -ldl -lpthread \
  -o "$out/parse_bench"
for size in 1m 8m; do
  "$out/parse_bench" "$out/page_$size.html"
  python3 "$here/python_json.py" "$out/object_$size.json"
done
python3 "$here/music_turn.py" "$build/yaro"
python3 "$here/page_memory.py" "$build/yaro" "$out/page_8m.html"
