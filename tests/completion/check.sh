#!/usr/bin/env bash
# The bash completion of taldevon-explain offers what the program's --help says, no more and no
# less: its options, the --color values and the warning kinds after -Wno- and --no-warn=, and file
# names elsewhere. Each case is completed as bash would: the words split at COMP_WORDBREAKS, the
# completion function called with bash-completion's helpers loaded.
#   check.sh PROGRAM COMPLETION_FILE
# Exits 77 (skipped) without bash-completion (Debian: bash-completion).
set -euo pipefail
program=$(realpath "$1") completion=$(realpath "$2")
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  echo "bash-completion is missing ($helpers): completion not checked"
  exit 77
fi

help=$("$program" --help)

# The options column of the option lines ("  -h, --help   print this text"), one option a line:
# one that takes a value as NAME=, -Wno-KIND as -Wno-.
expected_options=$(printf '%s\n' "$help" | sed -n 's/^  \(-[^ ]\([^ ]\| [^ ]\)*\).*/\1/p' |
  sed 's/, /\n/g' | sed -e 's/^-Wno-[A-Z]*$/-Wno-/' -e 's/=.*/=/' -e 's/ .*/=/' | sort -u)
# The warning kinds: the lines after "Kinds:" that are not marked (error).
kinds=$(printf '%s\n' "$help" | sed -n '/^Kinds:/,$s/^  \([a-z-]*\): .*/\1/p')
expected_colors=$(printf '%s\n' "$help" | sed -n 's/^  --color=\([a-z|]*\).*/\1/p' | tr '|' '\n' | sort)
for list in expected_options kinds expected_colors; do
  [ -n "${!list}" ] || { echo "found no $list in $program --help"; exit 1; }
done
[[ $expected_options == *--color=* ]] || { echo "no --color= among the options: $expected_options"; exit 1; }
expected_kinds=$( (echo all; printf '%s\n' "$kinds") | sort)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
touch "$work/Taldevon.DAT" "$work/other.DAT"

# Sourced in a bash of its own, so that nothing of the helpers leaks into this script. Prints
# COMPREPLY sorted, one a line, then "nospace" when the completion asked for no space after it.
complete_line() {
  (
    cd "$work"
    # shellcheck disable=SC1090
    source "$helpers"
    # shellcheck disable=SC1090
    source "$completion"
    nospace=""
    # Outside a real completion bash refuses compopt; what it is asked is what counts here.
    compopt() { [[ " $* " != *" -o nospace "* ]] || nospace=yes; }
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    # bash's own split of the line: at blanks, and each run of COMP_WORDBREAKS characters a
    # word of its own; an empty current word when the line ends at a break.
    COMP_WORDS=()
    local rest=$COMP_LINE word
    while [ -n "$rest" ]; do
      rest=${rest#"${rest%%[! ]*}"}
      [ -n "$rest" ] || break
      if [[ $rest == [=:]* ]]; then
        word=${rest%%[!=:]*}
      else
        word=${rest%%[ =:]*}
      fi
      COMP_WORDS+=("$word")
      rest=${rest#"$word"}
    done
    [[ $COMP_LINE == *[\ =:] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _comp_taldevon_explain taldevon-explain "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | sort; fi
    if [ -n "$nospace" ]; then echo nospace; fi
  )
}

failures=0
expect() { # LINE EXPECTED (COMPREPLY sorted, one a line, then nospace if asked)
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "completing '$1': got"
    printf '%s\n' "$got" | sed 's/^/  /'
    echo "expected"
    printf '%s\n' "$2" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

prefixed() { printf '%s\n' "$2" | sed "s/^/$1/"; }

expect "taldevon-explain -" "$expected_options"
expect "taldevon-explain --col" "$(printf '%s\n' --color= nospace)"
expect "taldevon-explain --max" "$(printf '%s\n' --max-diagnostics= nospace)"
expect "taldevon-explain --js" "--json"
expect "taldevon-explain -W" "$(printf '%s\n' -Wno- nospace)"
expect "taldevon-explain -Wno-" "$(prefixed -Wno- "$expected_kinds")"
expect "taldevon-explain -Wno-ext" "-Wno-extra-numbers"
expect "taldevon-explain --no-warn=" "$expected_kinds"
expect "taldevon-explain --no-warn " "$expected_kinds"
expect "taldevon-explain --color=" "$expected_colors"
expect "taldevon-explain --color=al" "$(printf '%s\n' "$expected_colors" | grep '^al')"
expect "taldevon-explain --color " "$expected_colors"
expect "taldevon-explain --max-diagnostics " ""
expect "taldevon-explain Tal" "Taldevon.DAT"
expect "taldevon-explain --json --svg pic" "pictures"
expect "taldevon-explain --fix pic" "pictures"
expect "taldevon-explain -- -" ""
expect "taldevon-explain -- " "$(printf '%s\n' Taldevon.DAT other.DAT pictures)"

if [ "$failures" -ne 0 ]; then
  echo "$failures completions differ from $program --help"
  exit 1
fi
echo "the completion offers $(printf '%s\n' "$expected_options" | wc -l) options and $(printf '%s\n' "$kinds" | wc -l) warning kinds, as --help says"
