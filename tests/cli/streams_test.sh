#!/usr/bin/env bash
# vellicor-cli as a process: closed standard streams, a file size limit standing for a full
# disk, a reader that goes away, a pipe and open descriptors as the document.
#   streams_test.sh VELLICOR_CLI SOURCE_DIR
set -uo pipefail
cli=$1
src=$2
fixture=$src/tests/sheet/fixtures-full
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
whole() {  # FILE: an RTF document from its header to its closing brace
  head -c 6 "$1" | grep -q '^{\\rtf1' && [ "$(tail -c 1 "$1")" = "}" ]
}
blocks() { grep -c 'par .*\\tab \\plain\\b\\f8 \|^\\tab \\plain\\b\\f8 ' "$1"; }
# A run whose first character has a sword with a special purpose.
notice=(generate --tables "$fixture" --race 17 --classes 5 --level 5 --count 3 --seed 14)

# Standard output closed: the document is a file of its own, and no notice gets into it.
"$cli" "${notice[@]}" -o closed.rtf >&- 2>err.txt || fail "a closed standard output failed a run into a file: $(cat err.txt)"
whole closed.rtf || fail "closed.rtf is not a whole document"
grep -q "Special Purpose" closed.rtf && fail "a notice was written into the document"
"$cli" "${notice[@]}" -o open.rtf >/dev/null
cmp -s closed.rtf open.rtf || fail "the document differs with standard output closed"

# Text to a closed standard output: error 105, said on standard error.
"$cli" "${notice[@]}" >&- 2>err.txt
[ $? -eq 105 ] || fail "text to a closed standard output did not give 105"
grep -q "standard output is closed" err.txt || fail "no message for the closed standard output: $(cat err.txt)"

# Standard error and input closed: tables with problems are refused before the document is
# made, and the message goes nowhere.
mkdir broken && cp "$fixture"/*.TBL broken/ && sed -i 's/<116>/<916>/' broken/ABILITY.TBL
"$cli" generate --tables broken --race 17 --classes "fighter:5,cleric" --level 9 --count 20 --seed 4 \
  -o refused.rtf 2>&- <&-
[ $? -eq 65 ] || fail "tables with problems with standard error closed did not give 65"
[ -e refused.rtf ] && fail "tables with problems made a document"

# A file size limit, as a full disk: the new document holds its whole characters and its brace.
limited() { (trap '' XFSZ; ulimit -f 40; exec "$cli" generate --tables "$src/data" --level 10 --count 300 --seed 1 "$@"); }
limited -o big.rtf 2>err.txt
[ $? -eq 101 ] || fail "a file too large did not give 101"
grep -q "big.rtf: File too large (Runtime error 101 at 0000:0000.)" err.txt || fail "no message for the file too large: $(cat err.txt)"
n=$(sed -n 's/.*big.rtf holds the first \([0-9]*\) characters as a readable document/\1/p' err.txt)
[ -n "$n" ] || fail "the message does not say how many characters the document holds: $(cat err.txt)"
whole big.rtf || fail "big.rtf is not a whole document"
[ "$(blocks big.rtf)" -eq "$n" ] || fail "big.rtf holds $(blocks big.rtf) characters, the message says $n"
"$cli" generate --tables "$src/data" --level 10 --count "$n" --seed 1 -o same.rtf
cmp -s big.rtf same.rtf || fail "the cut document is not the first $n characters of the run"
# With standard error and input closed, a run that fails with its document open writes its
# message nowhere, least of all into the document.
limited -o kept.rtf 2>&- <&-
[ $? -eq 101 ] || fail "a file too large with standard error closed did not give 101"
whole kept.rtf || fail "kept.rtf is not a whole document"
grep -q "vellicor-cli" kept.rtf && fail "a message was written into the document"
# An older document of that name stays as it was.
echo "an older document" >old.rtf
limited -o old.rtf 2>err.txt
grep -q "old.rtf was left as it was" err.txt || fail "no word of the older document: $(cat err.txt)"
[ "$(cat old.rtf)" = "an older document" ] || fail "the older document was changed"
[ "$(ls -A | grep -c '^\.vellicor-')" -eq 0 ] || fail "a temporary file was left behind"

# A reader that goes away, with SIGPIPE ignored: the message says so.
(trap '' PIPE; exec "$cli" generate --tables "$src/data" --count 3000 --seed 1 --quiet 2>err.txt) | head -c 10 >/dev/null
grep -q "standard output: the reader went away, the pipe is broken (Runtime error 101" err.txt ||
  fail "no word of the reader that went away: $(cat err.txt)"

# A pipe as the document is written as it comes.
mkfifo pipe.rtf
cat pipe.rtf >from-pipe.rtf &
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o pipe.rtf || fail "writing to a pipe failed"
wait
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o file.rtf
cmp -s from-pipe.rtf file.rtf || fail "the document through a pipe differs"
# Standard output and other open descriptors named as the document, when they are pipes or a
# file: written directly.
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o /dev/stdout | cat >stdout.rtf ||
  fail "-o /dev/stdout into a pipe failed"
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o /dev/fd/3 3>&1 | cat >fd.rtf ||
  fail "-o /dev/fd/3 into a pipe failed"
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o >(cat >substituted.rtf) ||
  fail "-o >(cat) failed"
"$cli" generate --tables "$src/data" --count 4 --seed 2 -o /dev/stdout >redirected.rtf ||
  fail "-o /dev/stdout into a file failed"
wait
for f in stdout fd substituted redirected; do
  for _ in $(seq 50); do cmp -s "$f.rtf" file.rtf && break; sleep 0.1; done
  cmp -s "$f.rtf" file.rtf || fail "the document through $f differs"
done
echo "vellicor-cli: closed streams, a full disk and pipes as expected"
