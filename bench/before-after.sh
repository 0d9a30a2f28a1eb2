#!/usr/bin/env bash
# Times two builds of the job side by side on the same files, alternating run by run so that
# both see the same machine, with the peers timed in the same loop, and prints one Markdown
# table: median wall time and peak RSS of each build, the peers' medians, and the ratios.
#
#   bash bench/before-after.sh BEFORE_BUILD AFTER_BUILD [CLASS...]
#
# Each build is a CMake build tree configured with -DTALDEVON_BENCH=ON; the files and the peers
# come from the AFTER build. The peers are whole programs timed end to end as the job is, one
# process per run reading the file: the sweep line (taldevon_sweeppeer) and, where the Boost
# headers were found, Boost.Polygon (taldevon_boostpeer). The read+parse floor
# (taldevon_parsefloor) is timed in the same loop, for how far above it the job stands. Every
# area is checked against the sweep line's. Environment: BENCH_SIZE (default 10000), BENCH_RUNS (default 5), BENCH_SEED
# (default 1).
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
shift 2
classes=("$@")
[ ${#classes[@]} -gt 0 ] || classes=(uniform tiny nested strips tall flat worst identical lattice overflow ascending shortwide)
size=${BENCH_SIZE:-10000}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
boost="$after/bench/taldevon_boostpeer"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "| class | before s | after s | before RSS MiB | after RSS MiB | sweep s | Boost s | parse floor s | before / sweep | after / sweep | after / Boost | after / parse floor | result |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
for class in "${classes[@]}"; do
  file="$work/$class.dat"
  "$after/bench/taldevon_generate" "$class" "$size" "$seed" >"$file"
  expected=$("$after/bench/taldevon_compare" --sweep-only "$file")
  : >"$work/before" && : >"$work/after" && : >"$work/sweep" && : >"$work/boost" && : >"$work/parse"
  rss_before=0 rss_after=0 wrong=()
  # One run of a program, its seconds to FILE and its peak RSS kept, its area checked.
  time_one() { # label program seconds_file
    local s rss area
    read -r s rss area <<<"$("$after/bench/taldevon_timejob" "$2" "$file" 1)"
    echo "$s" >>"$3"
    [ "$area" = "$expected" ] || wrong+=("$1 $area")
    last_rss=$rss
  }
  for _ in $(seq "$runs"); do
    time_one before "$before/src/taldevon" "$work/before"
    [ "$last_rss" -gt "$rss_before" ] && rss_before=$last_rss
    time_one after "$after/src/taldevon" "$work/after"
    [ "$last_rss" -gt "$rss_after" ] && rss_after=$last_rss
    time_one sweep "$after/bench/taldevon_sweeppeer" "$work/sweep"
    [ -x "$boost" ] && time_one Boost "$boost" "$work/boost"
    # The floor writes no area: its time alone.
    read -r s _ <<<"$("$after/bench/taldevon_timejob" "$after/bench/taldevon_parsefloor" "$file" 1)"
    echo "$s" >>"$work/parse"
  done
  result=$expected
  [ ${#wrong[@]} -eq 0 ] || result="**MISMATCH** (sweep line $expected): $(printf '%s; ' "${wrong[@]}" | sort -u)"
  b=$(median <"$work/before") a=$(median <"$work/after") w=$(median <"$work/sweep")
  p=$([ -s "$work/boost" ] && median <"$work/boost" || echo -)
  f=$(median <"$work/parse")
  awk -v c="$class" -v b="$b" -v a="$a" -v rb="$rss_before" -v ra="$rss_after" -v w="$w" -v p="$p" -v f="$f" -v r="$result" \
    'BEGIN { printf "| %s | %.4f | %.4f | %.1f | %.1f | %.4f | %s | %.4f | %.2f | %.2f | %s | %.2f | %s |\n", c, b, a, rb / 1024, ra / 1024, w,
             p == "-" ? "-" : sprintf("%.4f", p), f, b / w, a / w, p == "-" ? "-" : sprintf("%.2f", a / p), a / f, r }'
done
