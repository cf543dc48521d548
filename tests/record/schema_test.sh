#!/usr/bin/env bash
# What vellicor-cli writes as JSON and JSON Lines, checked against docs/characters.schema.json.
#   schema_test.sh VELLICOR_CLI SOURCE_DIR
set -euo pipefail
cli=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generate() { "$cli" generate "$@" >/dev/null; }
# Random characters on the shipped tables, and the characters of the generator's golden
# blocks, which show the rare parts: a sword's special purpose and languages, psionics, magic
# armour and shield, two spell sections.
generate --tables "$src/data" --seed 6 --level 20 --count 300 --format json -o "$work/shipped.json"
generate --tables "$src/data" --seed 8 --level 10 --count 1000 --format jsonl -o "$work/shipped.jsonl"
# Characters with a sex carry one key more; book records two more.
generate --tables "$src/data" --seed 9 --level 5 --count 300 --sex random --format json \
  -o "$work/sex.json"
generate --tables "$src/data" --seed 9 --level 20 --count 1000 --format jsonl --rules book \
  -o "$work/book.jsonl"
fixtures=$src/tests/sheet/fixtures-full
files=("$work/shipped.json" "$work/shipped.jsonl" "$work/sex.json" "$work/book.jsonl")
n=0
for golden in "1 1 5 1" "17 5 5 14" "17 18 9 16" "16 10 1 10" "16 3 4 8"; do
  read -r race line level seed <<<"$golden"
  n=$((n + 1))
  generate --tables "$fixtures" --race "$race" --classes "$line" --level "$level" --seed "$seed" \
    --format jsonl -o "$work/golden$n.jsonl"
  files+=("$work/golden$n.jsonl")
done
exec python3 "$src/tests/record/validate_schema.py" "$src/docs/characters.schema.json" \
  "$src/docs/characters.md" "${files[@]}"
