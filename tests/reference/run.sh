#!/usr/bin/env bash
# Compares the assistant's calendars and prayer times with independent references: ICU's Umm
# al-Qura calendar (linked into yaro_reference) and the adhan package run by node.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${YARO_REFERENCE_BIN:-$root/build/linux/yaro_reference}"
if [ ! -x "$bin" ]; then
  echo "reference tests: no $bin (libicu-dev missing when building?)" >&2
  exit 1
fi
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
exec "$bin" --gtest_brief=1
