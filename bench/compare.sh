#!/usr/bin/env bash
# compare.sh BASE_CLI NEW_CLI: the CPU time per character of two builds of vellicor-cli.
#
# Each measure runs `vellicor-cli generate` of both builds in turn, pinned to one core, ROUNDS
# times, into a file in memory (/dev/shm), for COUNT characters and for COUNT/10, and prints the
# medians of user+sys per character (the difference of the two over the characters between, so
# that loading and checking the tables drop out) and the ratio new/base: RTF at level positions
# 1, 10 and 30, and every other form at 10. With
# CALLGRIND=1 it also gives valgrind's instructions per character, the cost of N=22000 less
# that of N=2000 over the 20000 between (so the loading of the tables drops out).
#
# Settings (environment): TABLES (default: data/ beside this folder), CORE (default 2), ROUNDS
# (7), COUNT (characters a run, 50000), SEED (1), CALLGRIND (0).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BASE_CLI NEW_CLI" >&2
  exit 64
fi
base=$(realpath "$1")
new=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
tables=$(realpath "${TABLES:-$here/../data}")
core=${CORE:-2}
rounds=${ROUNDS:-7}
count=${COUNT:-50000}
seed=${SEED:-1}
callgrind=${CALLGRIND:-0}
small=$((count / 10))
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
out=$(mktemp "$shm/vellicor-compare.XXXXXX")
trap 'rm -f "$out" "$out".*' EXIT

# CPU seconds (user+sys) of one run.
cpu() {
  local cli=$1 level=$2 format=$3 n=$4
  TIMEFORMAT='%U %S'
  { time taskset -c "$core" "$cli" generate --tables "$tables" --count "$n" --seed "$seed" \
      --level "$level" --format "$format" -o "$out" >/dev/null 2>&1; } 2>"$out.t"
  awk '{ printf "%.6f\n", $1 + $2 }' "$out.t"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Instructions of one run under callgrind.
instructions() {
  local cli=$1 level=$2 format=$3 n=$4
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" generate --tables "$tables" \
    --count "$n" --seed "$seed" --level "$level" --format "$format" -o "$out" 2>&1 |
    sed -n 's/.*Collected : //p'
}

per_character() {
  local cli=$1 level=$2 format=$3
  local a b
  a=$(instructions "$cli" "$level" "$format" 2000)
  b=$(instructions "$cli" "$level" "$format" 22000)
  echo $(((b - a) / 20000))
}

printf '%-10s %5s %12s %12s %7s' format level "base us/ch" "new us/ch" ratio
[ "$callgrind" = 1 ] && printf ' %10s %10s %7s' "base Ir/ch" "new Ir/ch" ratio
printf '\n'
for measure in rtf:1 rtf:10 rtf:30 text:10 json:10 jsonl:10 markdown:10 csv:10; do
  format=${measure%:*}
  level=${measure#*:}
  for f in base new base_small new_small; do : >"$out.$f"; done
  # Interleaved, so that a change of the machine's load falls on both builds alike.
  for _ in $(seq "$rounds"); do
    cpu "$base" "$level" "$format" "$count" >>"$out.base"
    cpu "$new" "$level" "$format" "$count" >>"$out.new"
    cpu "$base" "$level" "$format" "$small" >>"$out.base_small"
    cpu "$new" "$level" "$format" "$small" >>"$out.new_small"
  done
  b=$(median <"$out.base")
  n=$(median <"$out.new")
  bs=$(median <"$out.base_small")
  ns=$(median <"$out.new_small")
  # The run of COUNT/10 characters is taken off, and with it the loading of the tables.
  awk -v f="$format" -v l="$level" -v b="$b" -v n="$n" -v bs="$bs" -v ns="$ns" -v c="$((count - small))" \
    'BEGIN { bc = (b - bs) * 1e6 / c; nc = (n - ns) * 1e6 / c
             printf "%-10s %5s %12.3f %12.3f %7.3f", f, l, bc, nc, (bc > 0 ? nc / bc : 0) }'
  if [ "$callgrind" = 1 ]; then
    bi=$(per_character "$base" "$level" "$format")
    ni=$(per_character "$new" "$level" "$format")
    awk -v b="$bi" -v n="$ni" 'BEGIN { printf " %10d %10d %7.3f", b, n, (b > 0 ? n / b : 0) }'
  fi
  printf '\n'
done
