#!/usr/bin/env bash
# Runs the page's browser tests: the real yaro binary on loopback, the page in headless Chromium.
# YARO_BIN picks the binary (default build/linux/yaro under the repository root).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export YARO_BIN="${YARO_BIN:-$root/build/linux/yaro}"
chromium="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -x "$YARO_BIN" ]; then
  echo "browser tests: no yaro binary at $YARO_BIN" >&2
  exit 1
fi
if [ ! -x "$chromium" ]; then
  echo "browser tests: no Chromium at $chromium (apt-get install chromium)" >&2
  exit 1
fi
cd "$here"
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
else
  npm install --no-audit --no-fund --loglevel=error
fi
# One file at a time: each starts its own server and browser. The timeout only guards against a hang.
exec node --test --test-concurrency=1 --test-timeout=900000 ./*.test.mjs
