#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the assistant.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
bash scripts/build.sh
exec build/linux/yaro
