#!/bin/sh
# Builds the understanding benchmark against a native build's layer libraries and runs it.
# Usage: bench/understanding/run.sh [build dir]   (default: build/linux)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/linux}
out=${TMPDIR:-/tmp}/yaro-bench-understanding
mkdir -p "$out"
# tests/unit holds support/stand_in_ports.h, the stand-in ports the unit tests share.
g++ -std=c++20 -O2 -I"$build/layers/core" -I"$root/tests/unit" "$here/ask_bench.cpp" \
  "$build/libyaro_core.a" "$build/libyaro_common.a" -lpthread -o "$out/ask_bench"
"$out/ask_bench"
