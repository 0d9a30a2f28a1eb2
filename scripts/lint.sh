#!/usr/bin/env bash
# The style and the static checks over src, tests and bench: clang-format must find nothing to
# change (.clang-format) and clang-tidy nothing to report (.clang-tidy). Exits non-zero on any
# finding. The Windows backend is not in a Linux build's compile commands, so it is left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The lint build holds the benchmarks, Boost.Polygon peer included, so that it is checked too.
bash "$root/scripts/setup.sh" clang-format clang-tidy libboost-dev
cd "$root"
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as they should be"
cmake --preset lint >/dev/null
run-clang-tidy -p "$root/build/lint" -quiet -j "$(nproc)" "$root/(src|tests|bench)/" >"$root/build/lint/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$root/build/lint/clang-tidy.log" | sort -u
  echo "clang-tidy: findings above (whole log in build/lint/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: no findings"
