#!/usr/bin/env bash
# What the page costs while it waits: CPU, then the redraws a Chrome trace counts; prints figures.
# YARO_BIN picks the server binary; the argument is the seconds per case.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export YARO_BIN="${YARO_BIN:-$root/build/linux/yaro}"
(cd "$root/tests/browser" && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
node "$here/idle_cpu.mjs" "$@"
exec node "$here/idle_trace.mjs" "$@"
