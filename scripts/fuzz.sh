#!/usr/bin/env bash
# Fuzzes the whole job with libFuzzer for a bounded time (FUZZ_SECONDS, 60 by default), starting
# from the seed corpus, and exits non-zero when the fuzzer finds a crash or a broken rule. Found
# inputs are left in build/fuzz/artifacts; one that crashes belongs in tests/fuzz/corpus, where
# the replay test under ctest keeps it as a regression fixture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
bash "$root/scripts/setup.sh" clang
# libFuzzer ships with the runtime of the very clang that builds: its version follows the
# compiler's.
clang_major=$(clang++ -dumpversion | cut -d. -f1)
bash "$root/scripts/setup.sh" "libclang-rt-${clang_major}-dev"

# The fuzz preset: clang, the sanitizers and asserts, everything built with
# -fsanitize=fuzzer-no-link; it builds into $build.
build="$root/build/fuzz"
(cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc)")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/fuzz/corpus/* "$work/"
artifacts="$build/artifacts"
mkdir -p "$artifacts"

status=0
"$build/tests/fuzz/taldevon_fuzz" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=32 \
  -dict="$root/tests/fuzz/tokens.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$work" 2>"$build/fuzz.log" || status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz.log" | tail -n 1)
echo "fuzzing (limit ${seconds} s): ${executions:-unknown} executions, $(ls "$work" | wc -l) inputs in the corpus"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$build/fuzz.log"
  echo "the fuzzer failed (status $status); reproducers in $artifacts:"
  ls -l "$artifacts"
  echo "replay one with: $build/tests/fuzz/taldevon_fuzz <file>, then copy it into tests/fuzz/corpus"
  exit "$status"
fi
