#!/usr/bin/env bash
# The manual pages and the README as each host's build has them (BUILD_DIR/host-text/HOST, made
# from one source each): the pages read without a warning from groff, fit 80 columns, carry the
# version in their footer, and each host's texts say that host's numbers and commands and not the
# other's. cmake --install puts the pages beside the programs, with the bash completion where
# bash-completion looks under the prefix.
#   check.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1 version=$2
texts=$build_dir/host-text
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

# Holds FILE to its host's words: every pattern before -- is in it, none of those after.
# Words are looked for across line ends, as a reader reads them.
words() {
  local file=$1 pattern present=yes flat
  shift
  flat=$(tr -s ' \n' '  ' <"$file")
  for pattern in "$@"; do
    if [ "$pattern" = -- ]; then
      present=no
    elif [ $present = yes ]; then
      [[ $flat == *"$pattern"* ]] || fail "$file does not say '$pattern'"
    elif [[ $flat == *"$pattern"* ]]; then
      fail "$file says '$pattern', which is not its host's"
    fi
  done
}

# What each host's texts must say of its numbers and commands, and what would be the other
# host's: the manual pages (as set) and the README alike, but that the README also speaks of the
# Windows build on Linux and of the Linux limits the job is measured under.
linux_must=("21 for a folder" "addr2line -e taldevon \$(printf")
linux_pages_must_not=("taldevon.exe" "0x140000000" "ERRORLEVEL")
linux_readme_must_not=("0x140000000" "ERRORLEVEL")
windows_must=("5 for a folder" "112 for a full disk" "32 for a file open in another program"
  "0x140000000" "addr2line -e taldevon.exe 1400011FA")
windows_readme_must_not=("errno" "EPIPE" "EFBIG" "FIFO" "/proc" "/dev/zero" "/dev/null"
  "21 for a folder" "(21)" "(6)")
windows_pages_must_not=("${windows_readme_must_not[@]}" "ulimit" "/dev/")

for host in linux windows; do
  pages_must_not=${host}_pages_must_not[@] readme_must_not=${host}_readme_must_not[@]
  must=${host}_must[@]
  for page in taldevon taldevon-explain; do
    source=$texts/$host/$page.1
    [ -f "$source" ] || { fail "no $source: build the target taldevon_host_texts"; continue; }
    if ! command -v groff >/dev/null; then
      echo "groff is missing (Debian: groff-base): pages not rendered"
      continue
    fi
    warnings=$(groff -man -Tutf8 -ww -z "$source" 2>&1)
    [ -z "$warnings" ] || fail "$source: $warnings"
    set_text=$texts/$host/$page.txt
    groff -man -Tascii -P-cbou -rLL=80n "$source" >"$set_text"
    wide=$(awk 'length($0) > 80 { printf "%d: %s\n", NR, $0 }' "$set_text")
    [ -z "$wide" ] || fail "$source: lines wider than 80 columns:"$'\n'"$wide"
    footer=$(grep -v '^ *$' "$set_text" | tail -n 1)
    [[ $footer =~ ^taldevon\ ${version//./\\.}\  ]] ||
      fail "$source: the footer '$footer' gives no version $version"
    if [ "$page" = taldevon ]; then
      words "$set_text" "${!must}" -- "${!pages_must_not}"
    else
      words "$set_text" -- "${!pages_must_not}"
    fi
  done
  words "$texts/$host/README.md" "${!must}" -- "${!readme_must_not}"
done
# The Windows texts name Wine only where they speak of running under it.
for file in "$texts/windows/README.md" "$texts/windows/"*.txt; do
  ! grep -n 'WINEDEBUG' "$file" | sed 's/WINEDEBUG//g' | grep -iv 'wine' ||
    fail "$file: WINEDEBUG outside a run under Wine"
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/taldevon bin/taldevon-explain share/man/man1/taldevon.1 share/man/man1/taldevon-explain.1 \
  share/bash-completion/completions/taldevon-explain; do
  [ -e "$prefix/$file" ] || fail "cmake --install left out $file"
done
cmp -s "$prefix/share/man/man1/taldevon.1" "$texts/linux/taldevon.1" ||
  fail "cmake --install put another page than the Linux one in man1"
[ "$failures" -eq 0 ] || exit 1
echo "manual pages and README for Linux and Windows: rendered, within 80 columns, with the version and their host's words; installed"
