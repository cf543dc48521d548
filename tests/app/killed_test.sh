#!/usr/bin/env bash
# The desktop program killed or signalled with a document open. After SIGKILL the document on
# disk is a balanced RTF document, the one vellicor-cli writes for the characters made so far;
# SIGTERM, SIGINT and SIGHUP end the document as File > Exit does and the program with 128 + the
# signal's number. A word processor converts the killed document, where one is installed.
#   killed_test.sh DRIVER VELLICOR VELLICOR_CLI TABLES_DIR
set -uo pipefail
driver=$1
app=$2
cli=$3
tables=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
seed=5

# Every brace closed, none closed too many, the last one closed by the last byte.
balanced() {
  local s i c depth=0
  s=$(LC_ALL=C cat "$1"; printf x)
  s=${s%x}
  local n=${#s}
  for ((i = 0; i < n; i++)); do
    c=${s:i:1}
    case $c in
      \\) i=$((i + 1)) ;;
      \{) depth=$((depth + 1)) ;;
      \}) depth=$((depth - 1))
          if ((depth < 0 || (depth == 0 && i + 1 != n))); then return 1; fi ;;
    esac
  done
  ((depth == 0)) && [ "${s: -1}" = "}" ]
}

# What vellicor-cli writes for the first N characters of the driver's choices.
expected() {
  if [ "$1" -eq 0 ]; then
    "$cli" generate --tables "$tables" --race human --classes Magic-user --level 12 --count 1 \
      --seed "$seed" -o - | LC_ALL=C head -c 104
    printf '}'
  else
    "$cli" generate --tables "$tables" --race human --classes Magic-user --level 12 \
      --count "$1" --seed "$seed" -o -
  fi
}

# Starts the driver with N characters written; waits until it says it is ready.
start() {
  local doc=$1 n=$2 mode=${3:-}
  : >out.txt
  LC_ALL=C "$driver" "$doc" "$n" "$seed" $mode >out.txt 2>err.txt &
  pid=$!
  for _ in $(seq 300); do
    grep -q '^ready$' out.txt && return 0
    kill -0 "$pid" 2>/dev/null || fail "the driver ended before it was ready: $(cat err.txt)"
    sleep 0.1
  done
  fail "the driver was not ready in 30 s"
}

# SIGKILL: no handler runs, what is on disk is all there is.
for case in "0 idle" "1 idle" "3 idle" "2 dialog"; do
  set -- $case
  n=$1
  mode=$2
  doc=$work/killed-$n-$mode.RTF
  start "$doc" "$n" "$mode"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  pid=
  balanced "$doc" || fail "killed after $n characters ($mode): the document is not balanced RTF"
  expected "$n" >expected.rtf
  cmp -s "$doc" expected.rtf ||
    fail "killed after $n characters ($mode): the document is not vellicor-cli's"
done

# SIGTERM, SIGINT, SIGHUP with the Generate Character dialog open.
for signal in TERM INT HUP; do
  doc=$work/signal-$signal.RTF
  start "$doc" 2 dialog
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  pid=
  number=$(kill -l "$signal")
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: exit status $status"
  grep -qx "vellicor: SIG$signal: ending" err.txt ||
    fail "SIG$signal: the program did not say it was ending"
  grep -q "the document $doc has been ended" err.txt ||
    fail "SIG$signal: the document was not ended: $(cat err.txt)"
  expected 2 >expected.rtf
  cmp -s "$doc" expected.rtf || fail "SIG$signal: the document is not vellicor-cli's"
done

# vellicor itself: SIGTERM once its handler is in place ends it through the message loop.
"$app" --tables "$tables" >/dev/null 2>err.txt &
pid=$!
caught=
for _ in $(seq 100); do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  if [ -n "$mask" ] && (((0x$mask >> 14) & 1)); then caught=1; break; fi
  sleep 0.1
done
[ -n "$caught" ] || fail "vellicor did not catch SIGTERM"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 143 ] || fail "vellicor after SIGTERM: exit status $status"
grep -qx 'vellicor: SIGTERM: ending' err.txt || fail "vellicor after SIGTERM: $(cat err.txt)"

# A word processor opens the killed document.
office=$(command -v soffice || command -v libreoffice || true)
if [ -n "$office" ]; then
  mkdir converted
  "$office" --headless --convert-to txt --outdir converted "$work/killed-3-idle.RTF" \
    >/dev/null 2>&1 || fail "the word processor refused the killed document"
  [ -s converted/killed-3-idle.txt ] || fail "the word processor made nothing of the killed document"
else
  echo "SKIP: no word processor to convert the killed document"
fi
echo "killed_test: ok"
