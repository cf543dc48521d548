#!/usr/bin/env bash
# The Generate Character dialog under a real window manager: openbox on a virtual X display
# (Xvfb). The hints the dialog gives the window manager (_MOTIF_WM_HINTS) ask for a title bar
# and a close box but no minimise or maximise box. openbox draws a minimise box on every
# dialog whatever the hints say, so the dialog minimised all the same must come back at once
# with its main window, and still answer the keyboard.
#
#   wm_test.sh DRIVER
#
# DRIVER is vellicor_document_driver. Skipped (exit 77) when Xvfb, openbox, xprop or xdotool is
# missing (Debian xvfb, openbox, x11-utils, xdotool).
set -uo pipefail
driver=$1
for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed; the dialog is not tried under a window manager"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb= wm= pid=
cleanup() {
  for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds.
until_true() {
  local tries=$(($1 * 10)); shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A display that no one else uses, chosen by Xvfb itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
xvfb=$!
until_true 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.txt" 2>&1 &
wm=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_true 10 managed || fail "openbox did not start: $(cat "$work/openbox.txt")"

QT_QPA_PLATFORM=xcb "$driver" "$work/wm.rtf" 1 5 dialog >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
until_true 20 grep -q '^ready$' "$work/out.txt" ||
  fail "the driver did not get ready: $(cat "$work/err.txt")"

window() { xdotool search --name "^$1\$" 2>/dev/null | tail -n 1; }
state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
until_true 10 test -n "$(window 'Generate Character')" || fail "no Generate Character dialog"
dialog=$(window 'Generate Character')
main=$(window Vellicor)
[ -n "$main" ] || fail "no main window"
until_true 10 test "$(state "$dialog")" = Normal || fail "the dialog was never shown"

# flags, functions, decorations: MWM_HINTS_FUNCTIONS 1, MWM_HINTS_DECORATIONS 2; the
# functions ALL 1, MINIMIZE 8, MAXIMIZE 16, CLOSE 32; the decorations ALL 1, TITLE 8,
# MINIMIZE 32, MAXIMIZE 64.
read -r flags functions decorations < <(xprop -id "$dialog" _MOTIF_WM_HINTS |
  sed -n 's/.*= //p' | tr -d ',' | awk '{print $1, $2, $3}')
[ -n "${decorations:-}" ] || fail "the dialog has no _MOTIF_WM_HINTS"
echo "_MOTIF_WM_HINTS: flags $flags, functions $functions, decorations $decorations"
echo "openbox allows: $(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= //p')"
((flags & 3)) || fail "the hints say nothing of functions or decorations"
((functions & 1 || functions & 8 || functions & 16)) && fail "the hints allow minimise or maximise"
((functions & 32)) || fail "the hints do not allow closing"
((decorations & 1 || decorations & 32 || decorations & 64)) &&
  fail "the hints ask for a minimise or maximise box"
((decorations & 8)) || fail "the hints ask for no title bar"

# Minimised with the window manager's box (as xdotool asks for it): both windows come back.
xdotool windowminimize "$dialog"
sleep 0.5
until_true 5 test "$(state "$dialog")/$(state "$main")" = Normal/Normal ||
  fail "minimised, the dialog and the main window stay $(state "$dialog")/$(state "$main")"
sleep 0.5
[ "$(state "$dialog")/$(state "$main")" = Normal/Normal ] ||
  fail "the dialog or the main window went back to $(state "$dialog")/$(state "$main")"

# The dialog still runs: Escape cancels it.
kill -0 "$pid" 2>/dev/null || fail "the driver ended: $(cat "$work/err.txt")"
xdotool windowactivate --sync "$dialog" key Escape
until_true 5 test -z "$(window 'Generate Character')" || fail "Escape did not end the dialog"
kill -0 "$pid" 2>/dev/null || fail "the driver ended with the dialog: $(cat "$work/err.txt")"
echo "PASS: no minimise box asked for; minimised all the same, the dialog came back and ran on"
