#!/usr/bin/env bash
# Installs what is missing, builds Vellicor, then runs the program or every test.
#
#   ./setup.sh run             build and start the desktop program vellicor; without a display,
#                              say so and run `vellicor-cli generate` instead
#   ./setup.sh run ARGS...     build and run vellicor-cli with the arguments
#   ./setup.sh test            build and run every test, then again under the sanitizers
#
# Missing Debian packages are installed with apt-get, which needs root (sudo is used when it is
# there). Both commands are quick when nothing is missing and the build is up to date.
#
# `run` keeps standard output for the program alone: what the installation and the build print
# goes to standard error, and nothing at all when the build is up to date, so that
# `./setup.sh run generate -o - > party.rtf` gives a clean document. The program runs in the
# folder the command was started from, so relative file names are the user's.
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$0")"
repo=$PWD

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run [ARGS...] | $0 test" >&2; exit 64 ;;
esac

packages=(make g++ cmake libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
          nlohmann-json3-dev python3-jsonschema qt6-base-dev clang-format)
# The print test reads the text of the printed PDF files back with pdftotext.
if [ "$mode" = test ]; then packages+=(poppler-utils); fi

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
      exit 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

jobs=$(nproc 2>/dev/null || echo 2)

# configure DIR [CMAKE OPTIONS...]: configures a build folder once; later builds re-run CMake
# by themselves when a CMakeLists.txt changes.
configure() {
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DVELLICOR_WERROR=ON "$@"
  fi
}

install_missing

# quiet_build DIR TARGET: builds a target with everything it prints on standard error, as it
# goes, leaving out the lines that only say a target is up to date.
quiet_build() {
  { configure "$1" && cmake --build "$1" -j "$jobs" --target "$2"; } 2>&1 |
    { grep --line-buffered -v -E '^(\[ *[0-9]+%\] Built target|Consolidate compiler generated dependencies)' || true; } >&2
}

if [ "$mode" = run ]; then
  build_dir=${VELLICOR_BUILD_DIR:-build}
  if [ $# -eq 0 ]; then
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      quiet_build "$build_dir" vellicor
      app=$(cd "$build_dir" && pwd)/app/vellicor
      cd "$start_dir"
      VELLICOR_TABLES="${VELLICOR_TABLES:-$repo/data}" exec "$app"
    fi
    echo "No display for the desktop program vellicor: running vellicor-cli generate instead." >&2
    set -- generate
  fi
  quiet_build "$build_dir" vellicor-cli
  cli=$(cd "$build_dir" && pwd)/cli/vellicor-cli
  cd "$start_dir"
  VELLICOR_TABLES="${VELLICOR_TABLES:-$repo/data}" exec "$cli" "$@"
fi

configure build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizers at -O1, as they are usually run: several times faster than -O0.
configure build-sanitize -DVELLICOR_SANITIZE=ON -DVELLICOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
echo "All tests passed, also under AddressSanitizer and UndefinedBehaviorSanitizer."
