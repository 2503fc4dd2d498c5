#!/usr/bin/env bash
# Installs the Debian packages the project needs that are missing on this machine.
#   setup.sh run    what building and running the assistant needs
#   setup.sh test   that, plus the Windows cross-build, wine, chromium and the test tools
#   setup.sh bench  that, plus the benchmark tools and their yardsticks
set -euo pipefail
mode=${1:-run}

pkgs=(build-essential cmake ninja-build python3 unicode-data pkg-config
      libboost1.81-dev nlohmann-json3-dev libcurl4-openssl-dev libsecret-1-dev libdbus-1-dev libssl-dev
      libgtest-dev chromium)
if [ "$mode" = test ] || [ "$mode" = bench ]; then
  pkgs+=(g++-mingw-w64-x86-64-posix wine wine64 python3-pytest clang-14 libclang-rt-14-dev
         clang-format clang-tidy
         gnome-keyring dbus-daemon dbus-bin libicu-dev
         # a display for wine's screen copy (the screenshot test); the icon's drawing script
         xvfb xauth librsvg2-bin)
  # Node.js may come from elsewhere than Debian; only install it when there is none.
  command -v node >/dev/null || pkgs+=(nodejs)
  command -v npm >/dev/null || pkgs+=(npm)
fi

if [ "$mode" = bench ]; then
  pkgs+=(libbenchmark-dev wrk hyperfine nginx-light)
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
