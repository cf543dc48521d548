#!/usr/bin/env bash
# Every option that a program's --help shows, and every value of an option's list of choices,
# is in its manual page: the options of the program under OPTIONS, those of a command in the
# page's subsection of that command (".SS generate"), but for --help, which is said once.
#   manpage_test.sh PAGE PROGRAM [COMMAND...]
set -euo pipefail
page=$1
program=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The page as text, without the roff escapes around the names: "\-\-race" reads "--race".
text() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(dq/"/g' "$page"; }
# The lines of a section: OPTIONS up to its first subsection, or a command's subsection.
section() {
  if [ -z "$1" ]; then
    text | awk '/^\.SH/ { on = ($2 == "OPTIONS") ; next } /^\.SS/ { on = 0 } on'
  else
    text | awk -v c="$1" '/^\.S[HS]/ { on = ($1 == ".SS" && $2 == c); next } on'
  fi
}

if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$page: groff says: $warnings"
fi

checked=0
for command in "" "$@"; do
  help=$("$program" $command --help) || fail "$program $command --help failed"
  # The option lines of the help start with blanks and a dash: "  -o,--output TEXT ...".
  options=$(printf '%s\n' "$help" | grep -E '^ +-' | sed -E 's/^ +//; s/(  |<| [A-Z]).*//' |
            tr ',' '\n' | sed 's/^ *//' | grep -E '^--?[A-Za-z]')
  choices=$(printf '%s\n' "$help" | sed -nE 's/.*:\{([^}]*)\}.*/\1/p' | tr ',' '\n')
  body=$(section "$command")
  [ -n "$body" ] || fail "$page has no section for ${command:-the options}"
  for word in $options $choices; do
    if [ -n "$command" ] && { [ "$word" = -h ] || [ "$word" = --help ]; }; then continue; fi
    # A here-string, not a pipe: grep -q stops reading at the first match, and under pipefail
    # the writer's broken pipe would fail the test now and then.
    grep -qE -- "(^|[^-A-Za-z])$word([^-A-Za-z]|\$)" <<<"$body" ||
      fail "$page does not give $word of \"$(basename "$program") $command --help\""
    checked=$((checked + 1))
  done
done
[ "$checked" -gt 0 ] || fail "no option found in the help of $program"
echo "$page: all $checked options and choices of the help are in the page"
