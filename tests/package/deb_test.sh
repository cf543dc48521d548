#!/usr/bin/env bash
# The Debian package of a build, made with cpack, installed on this machine with dpkg, used from
# another folder and removed again. It changes the system: it needs root and a machine where no
# vellicor package is installed, so CTest runs it only with VELLICOR_PACKAGE_TEST=ON.
#   deb_test.sh SOURCE_DIR BUILD_DIR [DEB]
# BUILD_DIR is configured with -DCMAKE_INSTALL_PREFIX=/usr and built; without DEB the package
# is made from it. lintian, when it is installed, reports on the package.
set -euo pipefail
src=$1
build=$2
deb=${3:-}
work=$(mktemp -d)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg -r vellicor >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
if dpkg-query -W -f='${Status}' vellicor 2>/dev/null | grep -q "install ok installed"; then
  fail "a vellicor package is installed already; remove it first (dpkg -r vellicor)"
fi
if [ -z "$deb" ]; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.log 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  deb=$(ls "$work"/out/vellicor_*.deb)
fi

# What it holds, and where: nothing under /usr/local, everything a desktop and a shell look for.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | sort >"$work/contents"
grep -qE '^/usr/lib/([a-z0-9_]+-linux-gnu/)?vellicor/BITBTN.DLL$' "$work/contents" ||
  fail "the package has no BITBTN.DLL in /usr/lib"
for f in /usr/bin/vellicor /usr/bin/vellicor-cli \
         /usr/share/applications/vellicor.desktop /usr/share/icons/hicolor/256x256/apps/vellicor.png \
         /usr/share/metainfo/org.vellicor.vellicor.metainfo.xml \
         /usr/share/man/man1/vellicor.1.gz /usr/share/man/man1/vellicor-cli.1.gz \
         /usr/share/bash-completion/completions/vellicor-cli \
         /usr/share/zsh/vendor-completions/_vellicor-cli \
         /usr/share/fish/vendor_completions.d/vellicor-cli.fish \
         /usr/share/doc/vellicor/copyright /usr/share/doc/vellicor/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "the package has no $f"
done
for t in "$src"/data/*.TBL; do
  grep -qx "/usr/share/vellicor/$(basename "$t")" "$work/contents" || fail "the package has no $(basename "$t")"
done
if grep -q '^/usr/local' "$work/contents"; then fail "the package installs into /usr/local"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libstdc++6 libqt6widgets6; do
  [[ $depends == *"$d"* ]] || fail "the package does not depend on $d: $depends"
done

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
installed=yes

# Used from another folder, with no options: the tables, the manual, the completion.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u VELLICOR_TABLES vellicor-cli generate --seed 5 --count 3 -o - >installed.rtf 2>err.txt ||
  fail "the installed vellicor-cli did not roll: $(cat err.txt)"
env -u VELLICOR_TABLES vellicor-cli generate --tables "$src/data" --seed 5 --count 3 -o - >source.rtf
cmp -s installed.rtf source.rtf || fail "the installed tables are not those of data/"
[ "$(vellicor-cli --version)" = "$(QT_QPA_PLATFORM=offscreen vellicor --version | sed 's/^vellicor /vellicor-cli /')" ] ||
  fail "the installed programs' versions differ"
if command -v man >/dev/null; then
  man -w vellicor-cli >/dev/null 2>&1 || fail "man does not find vellicor-cli(1)"
fi
env -u VELLICOR_TABLES bash -c '
  source /usr/share/bash-completion/completions/vellicor-cli
  COMP_WORDS=(vellicor-cli generate --race hi); COMP_CWORD=3; _vellicor_cli
  [ "${COMPREPLY[*]}" = "high\ elf hill\ dwarf" ] || [ "${COMPREPLY[*]}" = "hill\ dwarf high\ elf" ]' ||
  fail "the installed bash completion does not offer the races"
status=0
env -u VELLICOR_TABLES QT_QPA_PLATFORM=offscreen timeout 3 vellicor 2>err.txt || status=$?
[ "$status" -eq 124 ] || fail "the installed vellicor ended by itself with $status: $(cat err.txt)"

dpkg -r vellicor >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
installed=no
for f in /usr/bin/vellicor /usr/bin/vellicor-cli /usr/share/vellicor \
         /usr/share/man/man1/vellicor-cli.1.gz /usr/share/doc/vellicor; do
  [ ! -e "$f" ] || fail "$f is left after dpkg -r"
done

if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --tag-display-limit 0 "$deb" 2>/dev/null || true
fi
echo "the package installs, runs and removes cleanly"
