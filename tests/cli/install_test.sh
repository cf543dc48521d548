#!/usr/bin/env bash
# `cmake --install` as the README gives it: the installed tool finds its tables without options,
# wherever the tree was installed, also after it was moved.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/vellicor-cli" ] || fail "no bin/vellicor-cli under the prefix"
[ -f "$work/prefix/share/vellicor/ABILITY.TBL" ] || fail "no share/vellicor/ABILITY.TBL under the prefix"
mv "$work/prefix" "$work/moved"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset VELLICOR_TABLES
"$work/moved/bin/vellicor-cli" check >check.out 2>&1 || fail "check of the installed tables: $(cat check.out)"
"$work/moved/bin/vellicor-cli" generate --seed 5 --count 3 -o - >installed.rtf 2>err.txt ||
  fail "generate with the installed tables: $(cat err.txt)"
"$build/cli/vellicor-cli" generate --tables "$src/data" --seed 5 --count 3 -o - >built.rtf
cmp -s installed.rtf built.rtf || fail "the installed tool does not write what the build's writes on data/"
echo "cmake --install: the installed tool finds its tables"
