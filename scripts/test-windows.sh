#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 and runs the end-to-end tests on them under
# Wine (the job's, and the explainer's reading of standard input), against the Linux build's
# results. Installs what is missing (Debian packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine wine64

cd "$root"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# The Windows texts count a stop's address from this image base (README.md, man/taldevon.1).
base=$(x86_64-w64-mingw32-objdump -p build/windows/src/taldevon.exe | awk '$1 == "ImageBase" { print $2 }')
[ "$base" = 0000000140000000 ] || {
  echo "FAILED: taldevon.exe has the image base $base, not the 0x140000000 its texts give"
  exit 1
}
# The Linux build of scripts/test.sh, brought up to date (nothing to do right after it): it
# holds the end-to-end tests and the reference program.
cmake --preset release
cmake --build --preset release -j "$jobs"

export WINEPREFIX
WINEPREFIX=$(mktemp -d)
cleanup() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# No debug channels: Wine then writes nothing of its own to standard error, which the tests
# hold empty. No Mono or Gecko: a console program needs neither, and their installers ask. The
# same as the test preset sets for the tests themselves.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server and its services are started here, once, detached from every pipe: a program
# that starts them hands them its standard output and error, which then stay open long after
# it has ended. A persistent server also saves each test run the server's start.
wineserver -p </dev/null >/dev/null 2>&1
timeout 300 wine wineboot -i </dev/null >/dev/null 2>&1

# Every end-to-end test that holds for any build of the programs, whatever file it lives in, run
# on the Windows programs (the test preset names them, Wine and the Linux build to compare with).
ctest --preset windows -j "$jobs"
