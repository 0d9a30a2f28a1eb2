#!/usr/bin/env bash
# Checks the release packages of the checked-out commit as the people who install them would
# meet them. The commit is cloned twice into scratch folders and scripts/package.sh run in each:
#   - each package, built in different folders (and umasks, time zones, locales), must be the
#     same bytes;
#   - the Debian package is Multi-Arch: foreign, and lintian finds no error and no warning, nor
#     programs built without the C library's checked functions (what it still says is
#     overridden in the package, each with its reason);
#   - dpkg -i installs it; taldevon from PATH writes 32 for the sample, the manual pages show, the
#     README's addr2line command names the line of the check in /usr/bin/taldevon, the bash
#     completion is found and offers what --help says; dpkg -r then removes every file it
#     installed;
#   - the zip unpacks to one folder whose programs, run there under Wine, write 32 for the
#     sample and explain it, from a file and from a pipe; they carry the version in their
#     version resources; its text files have CR LF line ends and say the Windows numbers.
# Installing needs root or password-less sudo, and no taldevon package installed by anyone else;
# without them those checks are skipped, and say so. Uncommitted changes are not in the packages.
# Installs what is missing (Debian packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" git lintian bash-completion man-db binutils unzip wine wine64

commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not checked: the packages are built from commit ${commit:0:12}"
fi
version=$(sed -n 's/^project(taldevon VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb_name="taldevon_${version}_${arch}.deb"
zip_folder="taldevon-${version}-windows-x86_64"

work=$(mktemp -d)
installed=""
sudo=""
cleanup() {
  local status=$?
  if [ -n "$installed" ] &&
    [ "$(dpkg-query -W -f='${db:Status-Status}' taldevon 2>/dev/null || echo not-installed)" != not-installed ]; then
    echo "removing the taldevon package this test installed"
    $sudo dpkg -r taldevon >/dev/null || status=1
  fi
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

# --- Both packages, and the Debian package again from another folder.
for clone in first second; do
  git clone -q "$root" "$work/$clone"
  git -C "$work/$clone" checkout -q --detach "$commit"
done
(cd "$work/first" && bash scripts/package.sh --out "$work/first-out" deb zip)
# The second build also under another umask, time zone and locale, as a builder elsewhere would.
(cd "$work/second" && umask 0002 && TZ=UTC-14 LC_ALL=C.UTF-8 bash scripts/package.sh --out "$work/second-out" deb zip)
deb="$work/first-out/$deb_name"
zip="$work/first-out/$zip_folder.zip"
for file in "$deb" "$zip" "$work/second-out/$deb_name" "$work/second-out/$zip_folder.zip"; do
  [ -f "$file" ] || fail "package.sh made no $(basename "$file"): $(ls "$(dirname "$file")")"
done

echo "--- reproducible: $deb_name and $zip_folder.zip built in $work/first and in $work/second"
sha256sum "$deb" "$work/second-out/$deb_name" "$zip" "$work/second-out/$zip_folder.zip" |
  sed "s|$work/||"
if ! cmp -s "$deb" "$work/second-out/$deb_name"; then
  for side in first second; do
    mkdir "$work/$side-tree"
    dpkg-deb -R "$work/$side-out/$deb_name" "$work/$side-tree"
  done
  diff -r "$work/first-tree" "$work/second-tree" || true
  fail "the two builds of $deb_name differ"
fi
if ! cmp -s "$zip" "$work/second-out/$zip_folder.zip"; then
  # Entry by entry: name, mode, time and CRC, then the bytes of the files that differ.
  diff <(zipinfo -l "$zip" | tail -n +2) <(zipinfo -l "$work/second-out/$zip_folder.zip" | tail -n +2) || true
  fail "the two builds of $zip_folder.zip differ"
fi

echo "--- the Debian package's fields"
dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Section Priority Depends
[ "$(dpkg-deb -f "$deb" Multi-Arch)" = foreign ] || fail "$deb_name is not Multi-Arch: foreign"

echo "--- lintian"
# The overridden tags are shown too, with their reasons (O: and N:), and the informational ones
# (I:): lintian's own exit status would count an overridden error as one, so its E: and W:
# lines decide, and the one informational tag that says the hardening fell short.
lintian --fail-on none --show-overrides --display-info "$deb" 2>&1 | tee "$work/lintian.txt"
! grep -q '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"
! grep -q '^I: .*hardening-no-fortify-functions' "$work/lintian.txt" ||
  fail "a program is built without -D_FORTIFY_SOURCE, and no override says why"
echo "lintian: no error, no warning, no program without the checked functions unexplained"

# --- The Debian package installed.
install_checks() {
  if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
      sudo="sudo -n"
    else
      echo "SKIPPED: installing the Debian package needs root or password-less sudo"
      return
    fi
  fi
  local before
  before=$(dpkg-query -W -f='${db:Status-Status}' taldevon 2>/dev/null || true)
  if [ -n "$before" ] && [ "$before" != not-installed ]; then
    echo "SKIPPED: a taldevon package is installed already, not by this test; the install checks would replace it"
    dpkg -l taldevon | tail -n 1
    return
  fi

  echo "--- dpkg -i $deb_name"
  installed=yes
  $sudo dpkg -i "$deb"

  # What dpkg was told to leave out (path-exclude in /etc/dpkg/dpkg.cfg.d, as slim container
  # images have for the manual pages and the documentation) is not installed, and cannot be
  # checked in place: such a file is checked in the package instead. The last pattern that
  # matches decides, as for dpkg.
  excluded() {
    local file=$1 verdict=no line pattern
    while IFS= read -r line; do
      pattern=${line#*=}
      # shellcheck disable=SC2053  # the pattern is a glob on purpose
      case $line in
        path-exclude=*) [[ $file == $pattern ]] && verdict=yes ;;
        path-include=*) [[ $file == $pattern ]] && verdict=no ;;
      esac
    done < <(cat /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/* 2>/dev/null | sed -n 's/^ *\(path-\(ex\|in\)clude\)[ =]\+/\1=/p')
    [ "$verdict" = yes ]
  }
  mapfile -t listed < <(dpkg -L taldevon)
  for file in /usr/bin/taldevon /usr/bin/taldevon-explain /usr/share/man/man1/taldevon.1.gz \
    /usr/share/man/man1/taldevon-explain.1.gz /usr/share/doc/taldevon/copyright \
    /usr/share/doc/taldevon/changelog.gz /usr/share/doc/taldevon/README.md.gz \
    /usr/share/bash-completion/completions/taldevon-explain; do
    if excluded "$file"; then
      echo "note: $file is left out by a dpkg path-exclude of this machine"
    else
      printf '%s\n' "${listed[@]}" | grep -qx "$file" || fail "dpkg -L taldevon does not list $file"
      [ -f "$file" ] || fail "$file is not installed"
    fi
  done

  # taldevon from PATH, run by a user's shell in a folder with the sample.
  [ "$(command -v taldevon)" = /usr/bin/taldevon ] || fail "taldevon on PATH is $(command -v taldevon)"
  mkdir "$work/run"
  cp "$root/examples/Taldevon.DAT" "$work/run/"
  (cd "$work/run" && taldevon) || fail "taldevon on the sample exits $?"
  [ "$(tr -d '\r\n' <"$work/run/Taldevon.SOL")" = 32 ] ||
    fail "taldevon wrote '$(cat -A "$work/run/Taldevon.SOL")' for the sample, not 32"
  echo "taldevon from PATH writes 32 for the sample"
  [ "$(taldevon-explain --version)" = "taldevon-explain $version" ] ||
    fail "taldevon-explain --version says '$(taldevon-explain --version)'"
  first_line=$(cd "$work/run" && taldevon-explain | head -n 1)
  [[ $first_line == "result: the job would write 32 to Taldevon.SOL"* ]] ||
    fail "taldevon-explain on the sample begins '$first_line'"

  # The README's command names the source line of a stop in the installed program.
  mkdir "$work/stop"
  printf '1\n0 0 4 4.5\n' >"$work/stop/Taldevon.DAT"
  report=$(cd "$work/stop" && taldevon | tr -d '\0\r') && fail "taldevon did not stop on a malformed corner"
  address=${report##* }
  line=$(addr2line -e /usr/bin/taldevon "$(printf '%x' $((0x$address - 1)))")
  [[ $line =~ ^\./src/.*\.(cpp|h):[1-9][0-9]*$ ]] ||
    fail "addr2line on /usr/bin/taldevon gives '$line' for '$report'"
  # The line it names, in the release's own source, is the check's call.
  source_line=$(sed -n "${line##*:}p" "$work/first/${line%:*}")
  [[ $source_line == *CheckIo\(\)* ]] ||
    fail "addr2line names $line for '$report', which is '$source_line', not a check"
  echo "stop address: '$report' is at $line:$source_line"

  # The manual pages, as man finds them; a page left out by a path-exclude is shown from the
  # package's own copy instead.
  for page in taldevon taldevon-explain; do
    file=/usr/share/man/man1/$page.1.gz
    if excluded "$file"; then
      dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$file" >"$work/$page.1.gz"
      text=$(MANWIDTH=80 man -l -P cat "$work/$page.1.gz" 2>&1)
      how="man -l on the package's copy (path-exclude)"
    else
      [ "$(man -w "$page")" = "$file" ] || fail "man -w $page finds $(man -w "$page"), not $file"
      text=$(MANWIDTH=80 man -P cat "$page" 2>&1)
      how="man $page"
    fi
    text=$(printf '%s\n' "$text" | sed 's/.\x08//g')
    printf '%s\n' "$text" | grep -q "^NAME" || fail "$how shows no NAME section: $(printf '%s\n' "$text" | head -n 5)"
    printf '%s\n' "$text" | grep -Eq "^ *$page +- " || fail "$how names no $page: $(printf '%s\n' "$text" | head -n 8)"
    echo "$how: $(printf '%s\n' "$text" | wc -l) lines, NAME: $(printf '%s\n' "$text" | grep -Em 1 "^ *$page +- " | sed 's/  */ /g; s/^ //')"
  done

  # The completion: bash-completion finds it by the command's name, and it offers what --help
  # says (tests/completion/check.sh holds --col to --color= among the rest).
  loaded=$(bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader taldevon-explain; complete -p taldevon-explain' 2>&1)
  [ "$loaded" = "complete -F _comp_taldevon_explain taldevon-explain" ] ||
    fail "bash-completion does not load the completion: $loaded"
  bash "$root/tests/completion/check.sh" /usr/bin/taldevon-explain \
    /usr/share/bash-completion/completions/taldevon-explain || fail "the installed completion"

  echo "--- dpkg -r taldevon"
  $sudo dpkg -r taldevon
  installed=""
  status=$(dpkg-query -W -f='${db:Status-Status}' taldevon 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "after dpkg -r, taldevon is $status"
  left=0
  for path in "${listed[@]}"; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
      # A folder dpkg keeps is another package's too, or holds files of others.
      if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
        echo "left behind: empty folder $path"
        left=$((left + 1))
      fi
    elif [ -e "$path" ] || [ -L "$path" ]; then
      echo "left behind: $path"
      left=$((left + 1))
    fi
  done
  [ "$left" -eq 0 ] || fail "dpkg -r left $left of the ${#listed[@]} paths of dpkg -L"
  echo "dpkg -r removed every file of the ${#listed[@]} paths dpkg -L listed"
}
install_checks

# --- The zip, unpacked and run under Wine from its folder.
echo "--- $zip_folder.zip"
mkdir "$work/unzipped"
unzip -q "$zip" -d "$work/unzipped"
expected=$(printf '%s\n' COPYRIGHT.txt README.txt taldevon-explain.exe taldevon-explain.txt taldevon.exe taldevon.txt |
  sed "s|^|$zip_folder/|")
[ "$(cd "$work/unzipped" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = "$expected" ] ||
  fail "the zip holds $(cd "$work/unzipped" && find . -type f)"
folder="$work/unzipped/$zip_folder"
for text in COPYRIGHT.txt README.txt taldevon.txt taldevon-explain.txt; do
  lines=$(wc -l <"$folder/$text")
  crlf=$(grep -c $'\r$' "$folder/$text" || true)
  if [ "$lines" -lt 5 ] || [ "$crlf" -ne "$lines" ] ||
    [ "$(tail -c 2 "$folder/$text" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail "$text: $crlf of $lines lines end in CR LF"
  fi
done
grep -q "^NAME" "$folder/taldevon-explain.txt" || fail "taldevon-explain.txt holds no manual page"
# The texts are the Windows ones (tests/man/check.sh holds them to all of the host's words).
for text in README.txt taldevon.txt; do
  flat=$(tr -d '\r' <"$folder/$text" | tr -s ' \n' '  ')
  [[ $flat == *"112 for a full disk"* && $flat == *0x140000000* && $flat != *errno* ]] ||
    fail "$text does not give the Windows error numbers and image base"
done
grep -q "^taldevon $version " "$folder/taldevon.txt" || fail "taldevon.txt has no footer with $version"
grep -q "^License: all-rights-reserved" "$folder/COPYRIGHT.txt" || fail "COPYRIGHT.txt is not the copyright"
# The version resources: what Windows shows under Properties > Details, as UTF-16 strings.
for program in taldevon taldevon-explain; do
  resource=$(strings -el "$folder/$program.exe" | tr '\n' '|')
  for pair in "ProductName|taldevon|" "FileVersion|$version|" "ProductVersion|$version|" \
    "OriginalFilename|$program.exe|" "FileDescription|$program: "; do
    [[ $resource == *"|$pair"* ]] || fail "$program.exe has no '$pair' in its version resource"
  done
done
echo "the zip's texts are the Windows ones; its programs carry version $version"

# Wine as scripts/test-windows.sh sets it up: a prefix of its own, no debug channels, no Mono or
# Gecko, its server started once detached from every pipe.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
timeout 300 wine wineboot -i </dev/null >/dev/null 2>&1
cp "$root/examples/Taldevon.DAT" "$folder/"
(cd "$folder" && timeout 120 wine ./taldevon.exe </dev/null) || fail "taldevon.exe on the sample exits $?"
[ "$(tr -d '\r\n' <"$folder/Taldevon.SOL")" = 32 ] ||
  fail "taldevon.exe wrote '$(cat -A "$folder/Taldevon.SOL")' for the sample, not 32"
echo "taldevon.exe under Wine writes 32 for the sample"
explained=$(cd "$folder" && timeout 120 wine ./taldevon-explain.exe Taldevon.DAT </dev/null) ||
  fail "taldevon-explain.exe on the sample exits $?: $explained"
[[ $explained == "result: the job would write 32 to Taldevon.SOL"* ]] ||
  fail "taldevon-explain.exe on the sample says: $explained"
json=$(cd "$folder" && timeout 120 wine ./taldevon-explain.exe --json Taldevon.DAT </dev/null) ||
  fail "taldevon-explain.exe --json on the sample exits $?"
[[ $json == '{"file":"Taldevon.DAT","outcome":"result","result":32,'* ]] ||
  fail "taldevon-explain.exe --json on the sample says: $json"
piped=$(cd "$folder" && cat Taldevon.DAT | timeout 120 wine ./taldevon-explain.exe -) ||
  fail "taldevon-explain.exe - on the sample through a pipe exits $?: $piped"
[[ $piped == "result: the job would write 32 to Taldevon.SOL"* ]] ||
  fail "taldevon-explain.exe - on the sample through a pipe says: $piped"
echo "taldevon-explain.exe under Wine explains the sample: $(printf '%s\n' "$explained" | head -n 1 | tr -d '\r')"

echo "packages: $(stat -c %s "$deb") bytes $deb_name, $(stat -c %s "$zip") bytes $zip_folder.zip"
