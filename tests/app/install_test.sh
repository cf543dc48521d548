#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the program, BITBTN.DLL, the tables, the desktop entry
# and the icon land where a desktop finds them, and the installed program starts from any
# folder without options, finding its tables and library by itself.
#   install_test.sh BUILD_DIR CONFIGURED_DATA_DIR
set -euo pipefail
build=$1
configured_data=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" >/dev/null
for f in bin/vellicor bin/vellicor-cli lib/vellicor/BITBTN.DLL share/vellicor/ABILITY.TBL \
         share/vellicor/NAMES.TBL share/applications/vellicor.desktop \
         share/icons/hicolor/256x256/apps/vellicor.png share/man/man1/vellicor.1.gz \
         share/man/man1/vellicor-cli.1.gz share/bash-completion/completions/vellicor-cli \
         share/metainfo/org.vellicor.vellicor.metainfo.xml; do
  [ -e "$prefix/usr/$f" ] || fail "$f was not installed"
done
grep -qx 'Exec=vellicor' "$prefix/usr/share/applications/vellicor.desktop" ||
  fail "the desktop entry does not start vellicor"
grep -qx 'Icon=vellicor' "$prefix/usr/share/applications/vellicor.desktop" ||
  fail "the desktop entry does not name the icon"

# Started from an empty folder with no options: it comes up and waits for its user. Had it
# missed its tables or BITBTN.DLL, it would have said so on standard error ("vellicor: ...")
# before showing its message. The SIGTERM of timeout ends it, and it says so.
mkdir "$prefix/elsewhere"
cd "$prefix/elsewhere"
status=0
env -u VELLICOR_TABLES QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/usr/bin/vellicor" \
  2>"$prefix/err.log" || status=$?
said=$(grep '^vellicor:' "$prefix/err.log" | grep -vx 'vellicor: SIGTERM: ending' || true)
[ -z "$said" ] || fail "$said"
[ "$status" -eq 124 ] || fail "the installed program ended by itself with status $status: $(cat "$prefix/err.log")"

# Without its tables it does not start, and says why (unless this machine has them installed
# where the build was configured to install them, where the program would find them).
if [ ! -e "$configured_data/ABILITY.TBL" ]; then
  mv "$prefix/usr/share/vellicor" "$prefix/usr/share/vellicor.away"
  env -u VELLICOR_TABLES QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/usr/bin/vellicor" \
    2>"$prefix/err.log" || true
  grep -q '^vellicor: .*ABILITY.TBL' "$prefix/err.log" || fail "a missing table folder went unsaid"
fi
echo "cmake --install: the installed program finds its tables and BITBTN.DLL"
