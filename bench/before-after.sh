#!/usr/bin/env bash
# Times two builds of the job side by side on the same files, alternating run by run so that
# both see the same machine, and prints one Markdown table: median wall time and peak RSS of
# each, the sweep line's time on the file, and each job's ratio to it.
#
#   bash bench/before-after.sh BEFORE_BUILD AFTER_BUILD [CLASS...]
#
# Each build is a CMake build tree configured with -DTALDEVON_BENCH=ON; the files come from the
# AFTER build's generator. Environment: BENCH_SIZE (default 10000), BENCH_RUNS (default 5),
# BENCH_SEED (default 1).
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
shift 2
classes=("$@")
[ ${#classes[@]} -gt 0 ] || classes=(uniform nested strips tall flat worst tiny identical lattice overflow)
size=${BENCH_SIZE:-10000}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "| class | before s | after s | before RSS MiB | after RSS MiB | sweep s | before/sweep | after/sweep | result |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
for class in "${classes[@]}"; do
  file="$work/$class.dat"
  "$after/bench/taldevon_generate" "$class" "$size" "$seed" >"$file"
  : >"$work/before" && : >"$work/after" && : >"$work/sweep"
  rss_before=0 rss_after=0
  for _ in $(seq "$runs"); do
    read -r s rss area_before <<<"$("$before/bench/taldevon_timejob" "$before/src/taldevon" "$file" 1)"
    echo "$s" >>"$work/before"
    [ "$rss" -gt "$rss_before" ] && rss_before=$rss
    read -r s rss area_after <<<"$("$after/bench/taldevon_timejob" "$after/src/taldevon" "$file" 1)"
    echo "$s" >>"$work/after"
    [ "$rss" -gt "$rss_after" ] && rss_after=$rss
    "$after/bench/taldevon_compare" --sweep-time "$file" >>"$work/sweep"
  done
  expected=$("$after/bench/taldevon_compare" --sweep-only "$file")
  result=$area_after
  [ "$area_before" = "$expected" ] && [ "$area_after" = "$expected" ] ||
    result="**MISMATCH**: before $area_before, after $area_after, sweep line $expected"
  b=$(median <"$work/before") a=$(median <"$work/after") w=$(median <"$work/sweep")
  awk -v c="$class" -v b="$b" -v a="$a" -v rb="$rss_before" -v ra="$rss_after" -v w="$w" -v r="$result" \
    'BEGIN { printf "| %s | %.3f | %.3f | %.1f | %.1f | %.4f | %.1f | %.1f | %s |\n", c, b, a, rb / 1024, ra / 1024, w, b / w, a / w, r }'
done
