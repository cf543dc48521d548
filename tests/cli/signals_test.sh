#!/usr/bin/env bash
# vellicor-cli stopped by a signal mid-run: no temporary file left beside the document, an older
# file of its name as it was, the message and 128 + the signal's number; and a file size limit
# that ends as a full disk does.
#   signals_test.sh VELLICOR_CLI SOURCE_DIR
set -uo pipefail
set -m  # background runs of their own: a shell without job control would have them ignore SIGINT
cli=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
whole() {  # FILE: an RTF document from its header to its closing brace
  head -c 6 "$1" | grep -q '^{\\rtf1' && [ "$(tail -c 1 "$1")" = "}" ]
}
# Starts a long run into $1 and sends it signal $2 once its temporary file has grown past 1 MB.
stopped() {
  "$cli" generate --tables "$src/data" --level 10 --count 100000000 --seed 1 -o "$1" \
    >/dev/null 2>err.txt &
  local pid=$! grown=0
  for _ in $(seq 100); do
    sleep 0.05
    grown=0
    for fd in /proc/$pid/fd/*; do  # the temporary file, named or not, is in the folder
      case $(readlink "$fd") in "$work"/*) grown=$(stat -L -c %s "$fd" 2>/dev/null || echo 0) ;; esac
      [ "$grown" -gt 1000000 ] && break
    done
    [ "$grown" -gt 1000000 ] && break
  done
  [ "$grown" -gt 1000000 ] || fail "the run into $1 did not get going"
  kill -s "$2" $pid
  wait $pid
}
hidden() { ls -A | grep -c '^\.' ; }

declare -A number=([INT]=2 [HUP]=1 [TERM]=15 [PIPE]=13)
for sig in INT HUP TERM PIPE; do
  echo "an older document" >old.rtf
  stopped old.rtf "$sig"
  status=$?
  [ $status -eq $((128 + number[$sig])) ] || fail "SIG$sig gave $status: $(cat err.txt)"
  grep -qx "vellicor-cli: stopped by SIG$sig; old.rtf was left as it was" err.txt ||
    fail "no word of SIG$sig: $(cat err.txt)"
  [ "$(cat old.rtf)" = "an older document" ] || fail "SIG$sig changed the older document"
  [ "$(hidden)" -eq 0 ] || fail "SIG$sig left a temporary file: $(ls -A)"
done
stopped new.rtf TERM
[ $? -eq 143 ] || fail "SIGTERM into a new file did not give 143"
grep -qx "vellicor-cli: stopped by SIGTERM; new.rtf was not written" err.txt ||
  fail "no word of the new file: $(cat err.txt)"
[ ! -e new.rtf ] || fail "a stopped run made new.rtf"
[ "$(hidden)" -eq 0 ] || fail "SIGTERM left a temporary file: $(ls -A)"

# The file size limit, with SIGXFSZ at its default: the run ignores it and ends as on a full
# disk, the document cut back to its whole characters.
(ulimit -f 40; exec "$cli" generate --tables "$src/data" --level 10 --count 300 --seed 1 -o big.rtf 2>err.txt)
status=$?
[ $status -eq 101 ] || fail "a file too large gave $status, not 101: $(cat err.txt)"
grep -q "big.rtf: File too large (Runtime error 101 at 0000:0000.)" err.txt ||
  fail "no message for the file too large: $(cat err.txt)"
grep -q "big.rtf holds the first [0-9]* characters as a readable document" err.txt ||
  fail "no word of what the document holds: $(cat err.txt)"
whole big.rtf || fail "big.rtf is not a whole document"
[ "$(hidden)" -eq 0 ] || fail "the file size limit left a temporary file: $(ls -A)"
echo "vellicor-cli: signals and the file size limit as expected"
