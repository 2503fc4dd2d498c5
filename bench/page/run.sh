#!/usr/bin/env bash
# The idle page CPU benchmark; prints figures. YARO_BIN picks the server binary.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export YARO_BIN="${YARO_BIN:-$root/build/linux/yaro}"
(cd "$root/tests/browser" && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
exec node "$here/idle_cpu.mjs" "$@"
