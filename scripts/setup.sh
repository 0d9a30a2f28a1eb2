#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, where missing,
# and any more packages named as arguments; with --build-only, only what building the programs
# needs.
#   bash scripts/setup.sh [--build-only] [PACKAGE...]
set -euo pipefail
packages=(cmake ninja-build g++)
if [ "${1:-}" = --build-only ]; then
  shift
else
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils librsvg2-bin bash-completion
    unicode-data)
fi
packages+=("$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  # Without recommends: wine64 alone recommends wine32 (which needs multiarch) and a desktop's
  # worth of libraries that nothing here uses.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
