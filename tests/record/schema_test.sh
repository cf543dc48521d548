#!/usr/bin/env bash
# What vellicor-cli writes as JSON and JSON Lines, checked against docs/characters.schema.json.
#   schema_test.sh VELLICOR_CLI SOURCE_DIR
set -euo pipefail
cli=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Seeds and levels whose characters show every optional part of the schema (the check says
# which part a sample lacks).
"$cli" generate --tables "$src/data" --seed 6 --level 20 --count 200 --format json -o "$work/run.json" >/dev/null
"$cli" generate --tables "$src/data" --seed 8 --level 5 --count 500 --format jsonl -o "$work/run.jsonl" >/dev/null
exec python3 "$src/tests/record/validate_schema.py" "$src/docs/characters.schema.json" \
  "$src/docs/characters.md" "$work/run.json" "$work/run.jsonl"
