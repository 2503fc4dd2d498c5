#!/usr/bin/env bash
# The spoken turn's latency benchmark; prints figures. YARO_BIN picks the server binary.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export YARO_BIN="${YARO_BIN:-$root/build/linux/yaro}"
(cd "$root/tests/browser" && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
exec node "$here/latency.mjs" "$@"
