#!/usr/bin/env bash
# Builds and runs the fuzz targets of fuzz/ with clang++-14 and its libFuzzer (Debian packages
# clang-14 and libclang-rt-14-dev), under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   fuzz/fuzz.sh build                      configure build-fuzz/ and build every fuzzer
#   fuzz/fuzz.sh seed                       write every target's seed inputs to build-fuzz/seeds/
#   fuzz/fuzz.sh run NAME [SECONDS] [JOBS]  fuzz in fork mode (default 900 s with 3 jobs)
#   fuzz/fuzz.sh merge NAME                 minimise the saved corpus and what the runs found
#                                           into fuzz/corpus/NAME (one input per edge reached)
#   fuzz/fuzz.sh replay NAME [FILE...]      run inputs once (default: fuzz/corpus/NAME and
#                                           fuzz/regressions/NAME)
#
# NAME is a target of fuzz/CMakeLists.txt: tables, dice, generate or cli. A run reads
# fuzz/corpus/NAME and the seeds, adds what it finds to build-fuzz/grown/NAME, and keeps every
# input that fails a check, crashes, takes too long or grows too big in
# build-fuzz/artifacts/NAME/; its log is build-fuzz/NAME.log. In fork mode such an input ends
# only its own job, not the run. FUZZ_BUILD_DIR names another folder for build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Absolute, since a target may change its working folder while it runs an input.
out=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
cxx=${CXX_FUZZ:-clang++-14}

usage() {
  echo "usage:" >&2
  sed -n '5,11p' "$0" | sed 's/^#//' >&2
  exit 64
}

# Inputs longer than this are never made: long enough for every rule of the target, short enough
# to keep the fuzzer fast.
max_len() {
  case $1 in
    tables) echo 2048 ;;
    dice) echo 256 ;;
    generate) echo 512 ;;
    cli) echo 256 ;;
    *) echo 4096 ;;
  esac
}

fuzzer() {
  local bin=$out/fuzz/fuzz_$1
  [ -x "$bin" ] || { echo "$bin is not built: run $0 build" >&2; exit 1; }
  echo "$bin"
}

build() {
  if [ ! -f $out/CMakeCache.txt ]; then
    cmake -S . -B $out -DCMAKE_CXX_COMPILER="$cxx" -DVELLICOR_FUZZ=ON -DVELLICOR_WERROR=ON \
      -DVELLICOR_BUILD_TESTS=OFF -DVELLICOR_BUILD_BENCH=OFF -DVELLICOR_BUILD_APP=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets
  targets=$(sed -n 's/^add_vellicor_fuzzer(\([a-z_]*\) .*/fuzz_\1/p' fuzz/CMakeLists.txt)
  # shellcheck disable=SC2086
  cmake --build $out -j 4 --target $targets
}

# Every table of the shipped files as a small file of its own (the file's first line, which is
# never a header, then the table's first lines), and every dice text and threshold in them.
seed() {
  rm -rf $out/seeds
  mkdir -p $out/seeds/tables $out/seeds/dice
  local f
  for f in data/*.TBL; do
    awk -v dir=$out/seeds/tables -v base="$(basename "$f" .TBL)" '
      NR == 1 { first = $0; next }
      /^</ {
        if (file) close(file)
        file = sprintf("%s/%s-%03d", dir, base, ++n); print first > file; lines = 0; size = length(first) + 1
      }
      file && lines < 24 && size + length($0) < 1800 { print > file; lines++; size += length($0) + 1 }
    ' "$f"
  done
  local i=0 text
  awk -F'\t' '
    { sub(/\r$/, "") }
    prev ~ /^</ { print $1 }
    NF >= 3 { print $2 }
    { for (k = 1; k <= NF; k++) if ($k ~ /^[0-9]*[dD]([0-9]|%)/) print $k; prev = $0 }
  ' data/*.TBL | sort -u | while IFS= read -r text; do
    i=$((i + 1))
    printf '%s' "$text" > "$out/seeds/dice/$(printf 'dice-%04d' $i)"
  done
  seed_generate
  seed_cli
  echo "seeds: $(ls $out/seeds/tables | wc -l) table pieces, $(ls $out/seeds/dice | wc -l) dice" \
    "and number texts, $(ls $out/seeds/generate | wc -l) table set edits," \
    "$(ls $out/seeds/cli | wc -l) command lines"
}

# The cli target's inputs: the arguments separated by NUL bytes, as the README shows them.
seed_cli() {
  local dir=$out/seeds/cli i=0 line
  rm -rf "$dir"
  mkdir -p "$dir"
  while IFS= read -r line; do
    i=$((i + 1))
    printf '%s' "$line" | tr '|' '\0' > "$dir/$(printf 'cli-%02d' $i)"
  done <<'LINES'
generate
generate|--race|hill dwarf|--classes|Fighter/Thief|--level|8
generate|--count|20|--level|5|--seed|42|-o|party.rtf
generate|--race|12|--classes|random|--seed|0x10|--format|text
generate|--race|random|--classes|3|--level|30|-o|-|--format|rtf
generate|--seed||--count|2
generate|--seed|7|--count|3|--format|json
generate|--seed|8|--format|jsonl|-o|-
generate|--seed|9|--level|12|--format|markdown|-o|sheet.md
list
list|--race|12
list|--race|Grey-Dwarf
list|--race|stout|--classes|Fi/Th
generate|--race|human:6,half-elf|--classes|fighter:3,thief|--count|5|--quiet
check
check|--strict
check|--tables|missing
--help
generate|--help
LINES
}

# bytes N...: the bytes of the numbers given.
bytes() {
  local b
  for b; do printf "\\$(printf %03o "$b")"; done
}

# The generation target's inputs (see generate_fuzz.cpp): a seed of four bytes, then edits of
# an operation, a file, a line of two bytes, a field and what the operation needs. The seeds
# are the shipped set as it is, and one edit of each kind in each file at a few lines.
seed_generate() {
  local dir=$out/seeds/generate op file line k payload
  rm -rf "$dir"
  mkdir -p "$dir"
  bytes 1 0 0 0 > "$dir/none"
  for op in 0 1 2 3 4 5 6 7 8; do
    for file in 0 1 2 3 4 5 6 7; do
      for line in 5 40 200; do
        case $op in
          0) payload="0 0" ;;              # the field becomes 0
          1) payload="255" ;;              # the field's number less one
          2 | 4) payload="1 120" ;;        # the field becomes "x", or "x" is put before it
          7) payload="$((line + 3)) 0" ;;  # the line moves three down
          8) payload="5 91 69 78 68 93" ;; # the line becomes "[END]"
          *) payload="" ;;
        esac
        for k in 1 2; do
          # shellcheck disable=SC2086
          bytes $((line + op)) 0 0 0 "$op" "$file" "$line" 0 "$k" $payload > "$dir/$op-$file-$line-$k"
        done
      done
    done
  done
}

run() {
  local name=$1 secs=${2:-900} jobs=${3:-3} bin
  bin=$(fuzzer "$name")
  [ -d $out/seeds/$name ] || seed
  mkdir -p $out/grown/"$name" $out/artifacts/"$name"
  local dict=()
  [ -f fuzz/"$name".dict ] && dict=(-dict=fuzz/"$name".dict)
  "$bin" -fork="$jobs" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
    -max_total_time="$secs" -ignore_crashes=1 -print_final_stats=1 \
    -artifact_prefix=$out/artifacts/"$name"/ \
    $out/grown/"$name" fuzz/corpus/"$name" $out/seeds/"$name" 2>&1 | tee $out/"$name".log
  echo "inputs kept as faults: $(find $out/artifacts/"$name" -type f | wc -l) in $out/artifacts/$name/"
}

merge() {
  local name=$1 bin tmp
  bin=$(fuzzer "$name")
  tmp=$out/merged/$name
  rm -rf "$tmp"
  mkdir -p "$tmp" $out/grown/"$name"
  # Edges only (no hit counts): one small input for each piece of code reached keeps the saved
  # corpus at tens of files.
  "$bin" -merge=1 -use_counters=0 -max_len="$(max_len "$name")" -timeout=10 \
    "$tmp" fuzz/corpus/"$name" $out/grown/"$name"
  rm -f fuzz/corpus/"$name"/*
  cp "$tmp"/* fuzz/corpus/"$name"/
  echo "fuzz/corpus/$name: $(ls fuzz/corpus/"$name" | wc -l) files, $(du -sb fuzz/corpus/"$name" | cut -f1) bytes"
}

replay() {
  local name=$1 bin
  shift
  bin=$(fuzzer "$name")
  [ $# -gt 0 ] || set -- fuzz/corpus/"$name"/* $(find fuzz/regressions/"$name" -type f 2>/dev/null)
  "$bin" -runs=1 "$@"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  build) build ;;
  seed) seed ;;
  run | merge | replay) [ $# -ge 1 ] || usage; "$cmd" "$@" ;;
  *) usage ;;
esac
