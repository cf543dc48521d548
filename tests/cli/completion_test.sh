#!/usr/bin/env bash
# The bash completion of vellicor-cli, called as bash calls it (COMP_WORDS, COMP_CWORD): race
# names with their blanks escaped or within the quote the word opened, the combinations the
# race on the line may take, the tables of --tables on the line, and every command, option and
# format that the tool's --help shows.
#   completion_test.sh VELLICOR_CLI SOURCE_DIR
set -euo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

export PATH="$(dirname "$cli"):$PATH" VELLICOR_TABLES="$src/data"
# shellcheck source=../../cli/completion/vellicor-cli.bash
source "$src/cli/completion/vellicor-cli.bash"
complete -p vellicor-cli | grep -q -- '-F _vellicor_cli' || fail "no completion for vellicor-cli"

# offered WORD...: what the completion offers for the command line WORD..., the last word being
# completed, one a line, sorted.
offered() {
  COMP_WORDS=(vellicor-cli "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _vellicor_cli
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}
lines() { printf '%s\n' "$@" | sort; }
expect() {  # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: offered [$(echo $3)], not [$(echo $2)]"
}

# Races: escaped, or quoted as the word began; case ignored.
expect "--race hi" "$(lines 'high\ elf' 'hill\ dwarf')" "$(offered generate --race hi)"
expect "--race \"hi" "$(lines '"high elf"' '"hill dwarf"')" "$(offered generate --race '"hi')"
expect "--race 'Hill" "$(lines "'hill dwarf'")" "$(offered generate --race "'Hill")"
expect "--race hill\\ d" "$(lines 'hill\ dwarf')" "$(offered generate --race 'hill\ d')"
expect "--race ran" "random" "$(offered generate --race ran)"
expect "list --race ran" "" "$(offered list --race ran)"

# Combinations: those of the race on the line, however it was typed; all of them without one.
for race in '"hill dwarf"' 'hill\ dwarf' 2; do
  expect "--race $race --classes" \
    "$(lines Fighter Cleric Thief Assassin Fighter/Thief random)" \
    "$(offered generate --race "$race" --level 3 --classes '')"
done
expect "--classes fighter/" "$(vellicor-cli list --names classes | grep '^Fighter/' | sort)" \
  "$(offered generate --classes fighter/)"
[ "$(offered list --classes '' | wc -l)" -gt 20 ] || fail "list --classes offered $(offered list --classes '')"

# The tables named on the line are the ones asked; a folder without tables offers nothing.
fixture=$src/tests/sheet/fixtures-full
expect "--tables FIXTURE --race Stone" "Stonefolk" \
  "$(offered generate --tables "$fixture" --race Stone)"
expect "--tables EMPTY --race h" "" "$(offered generate --tables "$src/docs" --race h)"

# Commands, options and formats: every one that --help shows.
help_options() {  # the options of an option listing, one a line, as the man page test reads them
  grep -E '^ +-' | sed -E 's/^ +//; s/(  |<| [A-Z]).*//' | tr ',' '\n' | sed 's/^ *//' |
    grep -E '^--?[A-Za-z]' | sort
}
expect "the commands" "$(lines check generate list --help --version)" "$(offered '')"
for command in generate list check; do
  expect "$command -" "$("$cli" "$command" --help | help_options)" "$(offered "$command" -)"
done
expect "--format" "$("$cli" generate --help | sed -nE 's/.*--format[^{]*\{([^}]*)\}.*/\1/p' |
                     tr ',' '\n' | sort)" "$(offered generate --format '')"
expect "--level 2" "$(lines 2 20 21 22 23 24 25 26 27 28 29)" "$(offered generate --level 2)"
echo "bash completion of vellicor-cli: names, combinations, options and formats as expected"
