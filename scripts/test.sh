#!/usr/bin/env bash
# Sets up, builds both targets, checks the sources' format and clang-tidy's findings, and runs
# every test suite: unit tests natively and under wine, the integration suites against both
# binaries and under sanitizers, the fuzz targets briefly, and the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
timed() {
  local name=$1 t=$SECONDS
  shift
  "$@"
  echo "-- $name: $((SECONDS - t)) s"
}
timed "setup" bash scripts/setup.sh test
timed "build linux and windows" bash scripts/build.sh all
# The Linux suites run again under AddressSanitizer with UndefinedBehaviorSanitizer (built by
# clang in the fuzz targets' tree: one build serves both), and under ThreadSanitizer.
timed "build asan and fuzz targets" env YARO_FUZZ_BUILD=build/asan YARO_FUZZ_TESTS=ON \
  bash fuzz/run.sh build
# -O1 -g1: a sanitizer build that compiles quickly and still gives readable reports.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DYARO_SANITIZE=thread >/dev/null
timed "build tsan" cmake --build build/tsan -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp"

failed=()
step() {
  local name=$1 t=$SECONDS
  shift
  echo "== $name"
  if "$@"; then
    echo "== $name: ok ($((SECONDS - t)) s)"
  else
    echo "== $name: FAILED ($((SECONDS - t)) s)"
    failed+=("$name")
  fi
}

export WINEDEBUG=-all WINEARCH=win64
# Nothing warm carried between runs: no byte-code caches beside the tests.
export PYTHONDONTWRITEBYTECODE=1
WINEPREFIX=$(mktemp -d /tmp/yaro-wine.XXXXXX)
export WINEPREFIX
wine64=/usr/lib/wine/wine64
lint_pid=
lint_log=
cleanup() {
  # A run cut short leaves no lint behind.
  if [ -n "$lint_pid" ]; then kill -TERM -- "-$lint_pid" 2>/dev/null || true; fi
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" ${lint_log:+"$lint_log"}
}
trap cleanup EXIT

# The unit tests under wine run inside a display of their own (Xvfb, installed by setup.sh) so
# the screenshot test copies a real screen; wine keeps the display its prefix was booted with,
# so the prefix is booted inside it. (The integration suite boots a prefix of its own.)
wine_unit_run() {
  xvfb-run -a bash -c \
    '"$0" wineboot -i >/dev/null 2>&1; "$0" ./yaro_unit.exe; s=$?; wineserver -k; exit $s' \
    "$wine64"
}

windows_unit() {
  local out
  # An unhandled crash can exit 0 under wine, so the summary line must be there too.
  out=$(cd build/windows && wine_unit_run </dev/null 2>&1 | tr -d '\r') || { echo "$out" | tail -40; return 1; }
  echo "$out" | grep -E '^\[  (PASSED|FAILED)  \]|FAILED TEST' || true
  echo "$out" | grep -q '^\[  PASSED  \]' && ! echo "$out" | grep -q '^\[  FAILED  \]'
}

# Formatting, and clang-tidy over both builds' sources (every finding an error). It needs only
# the builds, so it runs beside the suites at the lowest priority: it takes the cores they leave
# idle (much of their time is spent waiting on servers, timers and wine) and yields to them when
# they are busy. Its verdict is reported at the end.
lint_log=$(mktemp /tmp/yaro-lint.XXXXXX)
set -m # its own process group, so a run cut short can stop all of it
nice -n 19 bash scripts/lint.sh >"$lint_log" 2>&1 &
lint_pid=$!
set +m
lint_verdict() {
  local status=0
  wait "$lint_pid" || status=$?
  cat "$lint_log"
  return "$status"
}
step "unit tests (linux)" build/linux/yaro_unit --gtest_brief=1
step "unit tests (windows, wine)" windows_unit
step "against the references (ICU, adhan)" bash tests/reference/run.sh
step "integration (linux)" /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/integration \
  --target linux --yaro-bin build/linux/yaro
step "integration (windows, wine)" /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/integration \
  --target windows --yaro-bin build/windows/yaro.exe
for san in asan tsan; do
  step "unit tests ($san)" "build/$san/yaro_unit" --gtest_brief=1
  step "integration ($san)" /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/integration \
    --target linux --yaro-bin "build/$san/yaro"
done
step "fuzz targets (20 s each, one per core)" env YARO_FUZZ_BUILD=build/asan YARO_FUZZ_TESTS=ON bash fuzz/run.sh 20
if [ -x tests/browser/run.sh ] || [ -f tests/browser/run.sh ]; then
  step "page in headless chromium" env YARO_BIN="$PWD/build/linux/yaro" bash tests/browser/run.sh
fi

step "lint (clang-format, clang-tidy on both targets; run beside the suites)" lint_verdict

if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all test suites passed in $((SECONDS - started)) s"
