#!/usr/bin/env bash
# vellicor as a process: closed standard streams, and the text of --help and --version where it
# cannot be written.
#   streams_test.sh VELLICOR TABLES_DIR
set -uo pipefail
app=$1
tables=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

# The three standard streams closed: each is /dev/null from the start, so that no file the
# program opens (a table file, the document) takes the descriptor of a stream, which would
# then write into it.
"$app" --tables "$tables" <&- >&- 2>&- &
pid=$!
up=
for _ in $(seq 100); do
  # BITBTN.DLL is loaded once the tables are in, just before the main window.
  if grep -q BITBTN.DLL "/proc/$pid/maps" 2>/dev/null; then up=1; break; fi
  sleep 0.1
done
[ -n "$up" ] || fail "the program did not start with its standard streams closed"
for fd in 0 1 2; do
  what=$(readlink "/proc/$pid/fd/$fd")
  [ "$what" = /dev/null ] || fail "descriptor $fd is '$what', not /dev/null"
done
kill "$pid"
wait "$pid" 2>/dev/null
pid=

# --help and --version: their text, or a write error like any other.
"$app" --version >out.txt 2>err.txt || fail "--version failed: $(cat err.txt)"
grep -q '^vellicor [0-9]' out.txt || fail "--version wrote '$(cat out.txt)'"
"$app" --version >/dev/full 2>err.txt
[ $? -eq 101 ] || fail "--version to a full disk did not give 101"
grep -q "standard output: No space left on device (Runtime error 101 at 0000:0000.)" err.txt ||
  fail "no message for the full disk: $(cat err.txt)"
"$app" --help >&- 2>err.txt
[ $? -eq 105 ] || fail "--help to a closed standard output did not give 105"
grep -q "standard output is closed (Runtime error 105" err.txt ||
  fail "no message for the closed standard output: $(cat err.txt)"
echo "vellicor: closed streams and unwritable help as expected"
