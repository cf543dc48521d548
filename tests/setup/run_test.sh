#!/usr/bin/env bash
# `./setup.sh run` as people pipe it: standard output holds the program's output alone, and the
# program runs in the caller's folder.
#   run_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
export VELLICOR_BUILD_DIR=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A document on standard output opens: it starts with the RTF header and ends with its brace.
"$src/setup.sh" run generate --seed 5 --count 2 -o - >party.rtf 2>build.log
head -c 6 party.rtf | grep -q '^{\\rtf1' || fail "standard output does not start with the RTF header: $(head -c 80 party.rtf)"
[ "$(tail -c 1 party.rtf)" = "}" ] || fail "the document does not end with its closing brace"
grep -q 'Built target' build.log && fail "up-to-date lines of the build reached the output: $(cat build.log)"

# A relative output file lands in the folder the command was started from.
mkdir sub && cd sub
"$src/setup.sh" run generate --seed 5 -o here.rtf 2>/dev/null
[ -s here.rtf ] || fail "-o here.rtf did not land in the caller's folder"
[ ! -e "$src/here.rtf" ] || { rm -f "$src/here.rtf"; fail "-o here.rtf landed in the repository"; }

# Without arguments and without a display, one line says so and one character is printed as
# text.
env -u DISPLAY -u WAYLAND_DISPLAY "$src/setup.sh" run 2>run.err | grep -q 'THACO' ||
  fail "./setup.sh run printed no character"
grep -q '^No display for the desktop program' run.err || fail "no display went unsaid: $(cat run.err)"
echo "setup.sh run: pipes and folders as expected"
