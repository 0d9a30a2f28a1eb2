#!/usr/bin/env bash
# The manual pages read without a warning from groff, and cmake --install puts them beside the
# programs, with the bash completion where bash-completion looks under the prefix.
#   check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
if command -v groff >/dev/null; then
  for page in "$source_dir"/man/*.1; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
  done
else
  echo "groff is missing (Debian: groff-base): pages not rendered"
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/taldevon bin/taldevon-explain share/man/man1/taldevon.1 share/man/man1/taldevon-explain.1 \
  share/bash-completion/completions/taldevon-explain; do
  [ -e "$prefix/$file" ] || { echo "cmake --install left out $file"; exit 1; }
done
echo "manual pages render and install"
