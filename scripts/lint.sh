#!/usr/bin/env bash
# Checks the C++ code without building it again:
#  - clang-format (the repo's .clang-format): every source and header under src/ tests/ bench/
#    fuzz/ must already be formatted; the unformatted files are listed.
#  - clang-tidy (the repo's .clang-tidy, every finding an error) over every source of the Linux
#    build (build/linux) and of the Windows cross build (build/windows), through their
#    compilation databases, so the code behind `#ifdef _WIN32` is checked too. A source both
#    builds compile whose own code (the file and every header of ours it includes, as the
#    Windows build's dependency log lists them) reads the same for both targets is checked once,
#    in the Linux pass: the Windows pass takes the Windows-only sources and those whose code
#    depends on the target (a target macro, a macro only the Windows build defines, wchar_t).
# Needs both builds configured and their generated headers made: `scripts/build.sh all`.
# Files are checked in parallel (YARO_LINT_JOBS, default every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${YARO_LINT_JOBS:-$(nproc)}
format=${CLANG_FORMAT:-clang-format}
tidy=${CLANG_TIDY:-clang-tidy}
failed=()

# --- formatting ---
mapfile -d '' sources < <(find src tests bench fuzz -name node_modules -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
unformatted=$(printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$jobs" -n 16 "$format" --dry-run -Werror --style=file 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u ||
  true)
if [ -n "$unformatted" ]; then
  echo "lint: not formatted (clang-format -i FILE):"
  printf '  %s\n' $unformatted
  failed+=(format)
else
  echo "lint: ${#sources[@]} files formatted"
fi

# --- clang-tidy ---
# Our own translation units in a build's database: not the generated tables (build/*/gen) nor
# the googletest the Windows build compiles from /usr/src.
units() {
  /usr/bin/python3 - "$1/compile_commands.json" "$root" <<'EOF'
import json, sys
root = sys.argv[2] + "/"
for e in json.load(open(sys.argv[1])):
    f = e["file"]
    if f.startswith(root) and f[len(root):].split("/")[0] in ("src", "tests", "bench", "fuzz"):
        print(f)
EOF
}

# The Windows build's units that the Linux pass does not already cover (see the top). A unit
# missing from the dependency log (not built yet) is taken.
windows_units() {
  ninja -C build/windows -t deps 2>/dev/null |
    /usr/bin/python3 -c "$windows_units_py" "$root" <(units build/linux) <(units build/windows)
}
windows_units_py='
import os, re, sys
root = sys.argv[1] + "/"
linux = set(open(sys.argv[2]).read().split())
windows = open(sys.argv[3]).read().split()
target_words = re.compile(
    r"_WIN32|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW|YARO_HAVE_|GTEST_HAS_PTHREAD"
    r"|\bUNICODE\b|_UNICODE|WINVER|_WIN32_WINNT|NOMINMAX|WIN32_LEAN_AND_MEAN|wchar_t")
ours = {}  # source -> the files of ours it reads
current = []
for line in sys.stdin:
    if not line.strip():
        continue
    if not line.startswith(" "):
        current = []
        continue
    path = os.path.realpath(os.path.join(root, "build/windows", line.strip()))
    if path.startswith(root) and path[len(root):].split("/")[0] in ("src", "tests", "bench", "fuzz"):
        current.append(path)
        if path.endswith(".cpp"):
            ours[path] = current
seen = {}
def depends_on_target(path):
    if path not in seen:
        with open(path, errors="replace") as f:
            seen[path] = bool(target_words.search(f.read()))
    return seen[path]
for f in windows:
    if f not in linux or f not in ours or any(depends_on_target(p) for p in ours[f]):
        print(f)
'

# The Windows database names the mingw g++ driver, which clang does not take for a target; the
# target and the headers that g++ searches are given to clang-tidy's clang in their place, in
# g++'s order: its C++ library (posix threads) and mingw's C headers. GCC's own folders (its
# intrinsics, written with GCC's builtins) are left to clang's equivalents.
mingw_args() {
  local gxx=x86_64-w64-mingw32-g++-posix
  echo "--extra-arg-before=--target=x86_64-w64-mingw32"
  echo "--extra-arg-before=-nostdinc++"
  echo "--extra-arg-before=-nostdlibinc"
  "$gxx" -E -x c++ -v /dev/null 2>&1 </dev/null |
    sed -n '/^#include <...> search starts here:/,/^End of search list./p' |
    sed '1d;$d' | while read -r dir; do
    dir=$(realpath "$dir")
    case $dir in
      */include/c++ | */include/c++/*) echo "--extra-arg=-isystem$dir" ;;
      /usr/lib/gcc/*) ;;
      *) echo "--extra-arg=-isystem$dir" ;;
    esac
  done
}

# A build's database without its precompiled header: clang would take g++'s .gch beside the
# header for a precompiled header of its own and stop. Each unit still includes what it uses.
tidy_dbs=$(mktemp -d /tmp/yaro-tidy-db.XXXXXX)
trap 'rm -rf "$tidy_dbs"' EXIT
tidy_db() {
  mkdir -p "$tidy_dbs/$2"
  /usr/bin/python3 - "$1/compile_commands.json" "$tidy_dbs/$2/compile_commands.json" <<'EOF'
import json, re, sys
db = json.load(open(sys.argv[1]))
for e in db:
    e["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", e["command"])
json.dump(db, open(sys.argv[2], "w"))
EOF
  echo "$tidy_dbs/$2"
}

tidy_build() {
  local name=$1 dir=$2 list=$3
  shift 3
  if [ ! -f "$dir/compile_commands.json" ]; then
    echo "lint: $dir/compile_commands.json is missing (scripts/build.sh all)"
    failed+=("clang-tidy $name")
    return
  fi
  local out db
  mapfile -t files < <("$list" "$dir")
  db=$(tidy_db "$dir" "$name")
  out=$(printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -n 1 "$tidy" -p "$db" --quiet --warnings-as-errors='*' "$@" 2>&1 |
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=|^Use -system-headers|^[0-9]+ warnings? treated as errors?$|^Error while processing ' ||
    true)
  if grep -q -E ': (error|warning):' <<<"$out"; then
    echo "lint: clang-tidy ($name) findings:"
    echo "$out"
    failed+=("clang-tidy $name")
  else
    echo "lint: clang-tidy ($name): ${#files[@]} files clean"
  fi
}

tidy_build linux build/linux units
mapfile -t win_args < <(mingw_args)
tidy_build windows build/windows windows_units "${win_args[@]}"

if [ "${#failed[@]}" -gt 0 ]; then
  echo "lint: FAILED: ${failed[*]}"
  exit 1
fi
echo "lint: ok"
