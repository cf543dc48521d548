#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ again: builds the screenshot program, starts a
# virtual X display (Xvfb) with a small window manager (openbox) for the window frames, and
# lets the program drive the desktop program and grab its windows.
#
#   tests/app/take_screenshots.sh [BUILD_DIR]     (default: build)
#
# Missing Debian packages (xvfb, openbox) are installed with apt-get, as setup.sh does.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

missing=()
for p in xvfb openbox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build"
cmake --build "$build" -j "$(nproc)" --target vellicor_screenshots

# A display number that is free.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" openbox &
wm=$!
sleep 1

mkdir -p docs/screenshots
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/tests/app/vellicor_screenshots" data docs/screenshots
