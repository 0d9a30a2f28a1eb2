#!/usr/bin/env bash
# Builds and runs every test: a Release build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the style and static checks (scripts/lint.sh), then a bounded
# fuzzing run of the whole job (FUZZ_SECONDS, 60),
# then the end-to-end tests on the Windows build under Wine, then the release packages
# (scripts/test-package.sh). The builds are the presets of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
cd "$root"
for preset in release sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
bash "$root/scripts/lint.sh"
bash "$root/scripts/fuzz.sh"
bash "$root/scripts/test-windows.sh"
bash "$root/scripts/test-package.sh"
