# fish completion for vellicor-cli: commands, options, formats, and the race and class names of
# the tables the tool would read (asked of the tool itself: vellicor-cli list --names).

# The names for --race (races) or --classes (classes), with the line's --tables and --race.
function __vellicor_cli_names
    set -l what $argv[1]
    set -l words (commandline -opc)
    set -l args list --names $what
    set -l race
    for i in (seq 2 (math (count $words) - 1))
        switch $words[$i]
            case --tables
                set args $args --tables $words[(math $i + 1)]
            case --race
                set race $words[(math $i + 1)]
        end
    end
    if test $what = classes -a -n "$race" -a "$race" != random
        and not string match -q -r '[,:]' -- $race
        set args $args --race $race
    end
    $words[1] $args 2>/dev/null
    if contains -- generate $words
        echo random
    end
end

set -l commands generate list check
complete -c vellicor-cli -f
complete -c vellicor-cli -n "not __fish_seen_subcommand_from $commands" -a generate -d 'Roll characters'
complete -c vellicor-cli -n "not __fish_seen_subcommand_from $commands" -a list -d 'List races, combinations, levels'
complete -c vellicor-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'Check the table files'
complete -c vellicor-cli -n "not __fish_seen_subcommand_from $commands" -s v -l version -d 'Print the version'
complete -c vellicor-cli -s h -l help -d 'Print the help'

complete -c vellicor-cli -n "__fish_seen_subcommand_from $commands" -l tables -r -a '(__fish_complete_directories)' -d 'Folder of the table files'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate list" -l race -x -a '(__vellicor_cli_names races)' -d 'Race'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate list" -l classes -x -a '(__vellicor_cli_names classes)' -d 'Class combination'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l mix -x -a '(__vellicor_cli_names classes)' -d 'A party: combinations, each with an optional :COUNT'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l alignment -x -a 'LG NG CG LN N CN LE NE CE good evil lawful chaotic neutral random' -d 'Alignment'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l sex -x -a 'female male random' -d 'Sex'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l level -x -a '(seq 1 30)' -d 'Level position'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l count -x -d 'Number of characters'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l seed -x -d '32-bit seed'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l show-seeds -d 'Text and Markdown: the seed that rolls each character again'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -s q -l quiet -d 'Do not say the seed or show progress'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -s o -l output -r -F -d 'File to write (- for standard output)'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l format -x -a 'rtf text json jsonl markdown csv' -d 'Form of the output'
complete -c vellicor-cli -n "__fish_seen_subcommand_from generate" -l rules -x -a 'classic book' -d 'Rules rolled under'
complete -c vellicor-cli -n "__fish_seen_subcommand_from check" -l strict -d 'Fail on warnings too'
