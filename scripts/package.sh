#!/usr/bin/env bash
# Builds the release packages from the checked-out commit: the Debian package
# taldevon_<version>_<arch>.deb and the Windows zip taldevon-<version>-windows-x86_64.zip, into
# build/packages (or --out DIR). `deb` or `zip` builds that one alone.
#   bash scripts/package.sh [--out DIR] [deb] [zip]
# Both are reproducible: the same commit gives the same bytes in any folder, time zone, umask and
# locale, since their times are the commit's (SOURCE_DATE_EPOCH, unless already set) and no folder
# of the build goes into them (TALDEVON_PACKAGE of the package presets). Installs what is missing
# (Debian packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/packages"
kinds=()
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    deb | zip) kinds+=("$1"); shift ;;
    *) echo "usage: bash scripts/package.sh [--out DIR] [deb] [zip]" >&2; exit 2 ;;
  esac
done
[ ${#kinds[@]} -gt 0 ] || kinds=(deb zip)
mkdir -p "$out"
out=$(cd "$out" && pwd)

needs=(dpkg-dev)
[[ " ${kinds[*]} " == *" zip "* ]] && needs+=(g++-mingw-w64-x86-64-posix groff-base zip)
bash "$root/scripts/setup.sh" "${needs[@]}"

cd "$root"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
# CPack gives the members of the .deb's ar archive the modes of the files it writes for them.
umask 022
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: the work tree has uncommitted changes; the packages hold them, with the time of commit $(git rev-parse --short HEAD)"
fi

# The package preset PRESET, built, then its package made in its build folder (CPack for the
# Debian package, the target zip for the zip) and copied to $out.
package() {
  local preset=$1 build="$root/build/$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  rm -f "$build"/*.deb "$build"/*.zip
  case $preset in
    package) (cd "$build" && cpack) ;;
    package-windows) cmake --build --preset "$preset" --target zip ;;
  esac
  for file in "$build"/*.deb "$build"/*.zip; do
    [ -e "$file" ] || continue
    cp "$file" "$out/"
    echo "$out/$(basename "$file"): $(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -d' ' -f1)"
  done
}

for kind in "${kinds[@]}"; do
  case $kind in
    deb) package package ;;
    zip) package package-windows ;;
  esac
done
