# bash completion for taldevon-explain                     -*- shell-script -*-
# The options, the --color values and the warning kinds are those of `taldevon-explain --help`;
# tests/completion/check.sh holds this file to that text, so that neither can change alone.

_comp_taldevon_explain()
{
    local cur prev words cword split
    # -s: --color=al completes as the value "al" of --color.
    _init_completion -s || return

    local kinds='lone-carriage-return extra-numbers unread-rectangles count-not-positive
        missing-numbers split-token end-of-file-mark negative-hexadecimal negated-hexadecimal
        reversed-corners empty-rectangle area-wraps'

    # After --, every word is the file, whatever it looks like.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    case $prev in
        --svg | --fix)
            _filedir
            return
            ;;
        --color)
            COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
            return
            ;;
        --no-warn)
            COMPREPLY=($(compgen -W "all $kinds" -- "$cur"))
            return
            ;;
        --max-diagnostics)
            return
            ;;
    esac
    $split && return

    case $cur in
        -Wno-*)
            COMPREPLY=($(compgen -P -Wno- -W "all $kinds" -- "${cur#-Wno-}"))
            ;;
        -*)
            COMPREPLY=($(compgen -W '--json --svg= --fix= --no-warn= --max-diagnostics=
                --color= -Wno- -h --help --version --' -- "$cur"))
            # An option that takes its value after = or a prefix waits for the rest.
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == @(*=|-Wno-) ]] && compopt -o nospace
            ;;
        *)
            # - for standard input is typed whole; anything else is a file.
            _filedir
            ;;
    esac
} &&
    complete -F _comp_taldevon_explain taldevon-explain
