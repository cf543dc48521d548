# bash completion for vellicor-cli: commands, options, formats, and the race and class names of
# the tables the tool would read (asked of the tool itself: vellicor-cli list --names).

# Prints the names for --race (races) or --classes (classes), as the command line so far makes
# the tool find them: with its --tables, and for classes with its --race.
_vellicor_cli_names() {
  local what=$1 i tables="" race=""
  for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
    case ${COMP_WORDS[i]} in
      --tables) tables=${COMP_WORDS[i + 1]} ;;
      --race) race=${COMP_WORDS[i + 1]} ;;
    esac
  done
  # The words as typed: a quoted or escaped name reads as the name.
  tables=$(eval "printf '%s' $tables" 2>/dev/null)
  race=$(eval "printf '%s' $race" 2>/dev/null)
  local args=(list --names "$what")
  [ -n "$tables" ] && args+=(--tables "$tables")
  [ "$what" = classes ] && [ -n "$race" ] && [[ $race != *[,:]* ]] && [ "$race" != random ] &&
    args+=(--race "$race")
  "${COMP_WORDS[0]}" "${args[@]}" 2>/dev/null
}

# Offers the lines of standard input (not a pipe: COMPREPLY is set in this shell) that start with the word being completed, each quoted
# as the word was begun: escaped (hill\ dwarf), or within the quote the word opened with.
_vellicor_cli_offer() {
  local cur=$1 quote="" name
  case $cur in
    \"* | \'*) quote=${cur:0:1}; cur=${cur:1} ;;
    *) cur=$(eval "printf '%s' $cur" 2>/dev/null) ;;
  esac
  COMPREPLY=()
  while IFS= read -r name; do
    [[ ${name,,} == "${cur,,}"* ]] || continue
    if [ -n "$quote" ]; then
      COMPREPLY+=("$quote$name$quote")
    else
      COMPREPLY+=("$(printf '%q' "$name")")
    fi
  done
}

_vellicor_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command=${COMP_WORDS[1]:-}
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "generate list check --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --race)
      _vellicor_cli_offer "$cur" < <(
        _vellicor_cli_names races
        [ "$command" = generate ] && echo random)
      return ;;
    --classes)
      _vellicor_cli_offer "$cur" < <(
        _vellicor_cli_names classes
        [ "$command" = generate ] && echo random)
      return ;;
    --mix)
      _vellicor_cli_offer "$cur" < <(_vellicor_cli_names classes)
      return ;;
    --alignment)
      COMPREPLY=($(compgen -W "LG NG CG LN N CN LE NE CE good evil lawful chaotic neutral random" -- "$cur"))
      return ;;
    --sex)
      COMPREPLY=($(compgen -W "female male random" -- "$cur"))
      return ;;
    --format)
      COMPREPLY=($(compgen -W "rtf text json jsonl markdown csv" -- "$cur"))
      return ;;
    --rules)
      COMPREPLY=($(compgen -W "classic book" -- "$cur"))
      return ;;
    --level)
      COMPREPLY=($(compgen -W "$(echo {1..30})" -- "$cur"))
      return ;;
    --tables)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    -o | --output)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --count | --seed)
      return ;;
  esac
  local options
  case $command in
    generate)
      options="--tables --race --classes --mix --alignment --sex --level --count --seed --show-seeds -q --quiet -o --output --format --rules" ;;
    list) options="--tables --race --classes" ;;
    check) options="--tables --strict" ;;
    *) return ;;
  esac
  COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
}

complete -F _vellicor_cli vellicor-cli
