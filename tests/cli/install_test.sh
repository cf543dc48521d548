#!/usr/bin/env bash
# `cmake --install` as the README gives it: the installed tool finds its tables without options,
# wherever the tree was installed, also after it was moved; its programs are stripped. Then a
# build folder where only vellicor-cli was built (as a headless `./setup.sh run` leaves it)
# installs the tool and the tables, and one where nothing was built installs nothing.
#   install_test.sh SOURCE_DIR BUILD_DIR [--build]
# The headless folder gets the program of BUILD_DIR and the files staged with it, which is what
# building the target there leaves; with --build it is built there (a minute or more).
set -euo pipefail
src=$1
build=$2
build_it=${3:-}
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
stripped() {  # FILE: no symbol table and no debug information
  ! readelf -S "$1" | grep -q -E '\.(symtab|debug_info)'
}
for program in "$work"/moved/bin/*; do
  stripped "$program" || fail "$(basename "$program") was installed unstripped"
done

# The headless build folder: a fresh configuration of this source, vellicor-cli built alone.
headless=$work/headless
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cmake -S "$src" -B "$headless" -G "$(cache CMAKE_GENERATOR)" \
  -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" -DVELLICOR_BUILD_APP="$(cache VELLICOR_BUILD_APP)" \
  -DVELLICOR_BUILD_TESTS=OFF -DVELLICOR_BUILD_BENCH=OFF >/dev/null

# Nothing built: the install stops before it installs anything, and says why.
if cmake --install "$headless" --prefix "$work/none" >install.out 2>&1; then
  fail "an install with nothing built succeeded"
fi
grep -q "vellicor-cli was not built" install.out || fail "no word of what to build: $(cat install.out)"
[ ! -e "$work/none" ] || fail "an install with nothing built left $(cd "$work/none" && find . -type f)"

if [ "$build_it" = --build ]; then
  cmake --build "$headless" -j 4 --target vellicor-cli >/dev/null
else
  cp "$build/cli/vellicor-cli" "$headless/cli/vellicor-cli"
  cmake --build "$headless" --target vellicor_cli_staged >/dev/null  # what it installs with it
fi
cmake --install "$headless" --prefix "$work/headless-prefix" >install.out 2>&1 ||
  fail "the install after a build of vellicor-cli alone failed: $(cat install.out)"
(cd "$work/headless-prefix" && find . -type f | sort) >installed.txt
expected=$(printf '%s\n' ./bin/vellicor-cli ./share/man/man1/vellicor-cli.1.gz \
           ./share/doc/vellicor/copyright ./share/doc/vellicor/changelog.gz \
           ./share/bash-completion/completions/vellicor-cli ./share/zsh/site-functions/_vellicor-cli \
           ./share/fish/vendor_completions.d/vellicor-cli.fish \
           "$(cd "$src/data" && ls ./*.TBL | sed 's|^\./|./share/vellicor/|')" | sort)
[ "$(cat installed.txt)" = "$expected" ] ||
  fail "after a build of vellicor-cli alone the install gave: $(cat installed.txt)"
stripped "$work/headless-prefix/bin/vellicor-cli" || fail "vellicor-cli was installed unstripped"
"$work/headless-prefix/bin/vellicor-cli" generate --seed 5 --count 3 -o - >headless.rtf 2>err.txt ||
  fail "the headless install's tool did not run: $(cat err.txt)"
cmp -s headless.rtf built.rtf || fail "the headless install's tool does not write what the build's writes"
echo "cmake --install: the installed tool finds its tables, also from a build of it alone"
