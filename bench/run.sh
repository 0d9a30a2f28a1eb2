#!/usr/bin/env bash
# The benchmark suite in one command: builds Release into build/bench, times the job on every
# rectangle class and size next to the floor, puts it beside the read-and-parse floor, the sweep
# line and Boost.Polygon, compares the engine with the sweep line, runs the microbenchmarks, and
# prints Markdown tables on standard output (build chatter goes to standard error).
#
# Environment:
#   BENCH_QUICK=1        1000 rectangles only, 1 run each, short microbenchmarks (a smoke run)
#   BENCH_CLASSES="..."  only these classes (default: all)
#   BENCH_TIMEOUT=S      seconds one job run (or one microbenchmark) may take (default 600)
#   BENCH_SEED=N         generator seed (default 1)
#   BENCH_SIZES="..."    rectangle counts to time the job at (default "1000 3000 10000")
#   BENCH_RUNS=N         runs per file (default 5)
#   BENCH_BUILD=DIR      the build tree (default build/bench)
#   BENCH_INSTRUCTIONS=1 then count every program's instructions under callgrind, split by phase,
#                        on the same build, classes and seed (bench/instructions.sh)
# Exits 1 when a result is wrong or a tool fails; a timeout is reported, not a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BENCH_BUILD:-$root/build/bench}")

quick=${BENCH_QUICK:-0}
limit=${BENCH_TIMEOUT:-600}
seed=${BENCH_SEED:-1}
read -r -a classes <<<"${BENCH_CLASSES:-uniform tiny nested strips tall flat worst identical lattice overflow ascending shortwide}"
if [ "$quick" = 1 ]; then
  sizes=(1000) runs=1 compare_sizes=(1000) micro_rectangles=1000
  micro_flags=(--benchmark_repetitions=1 --benchmark_min_time=0.05)
else
  sizes=(1000 3000 10000) runs=5 compare_sizes=(1000 10000) micro_rectangles=10000
  micro_flags=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
fi
runs=${BENCH_RUNS:-$runs}
[ -z "${BENCH_SIZES:-}" ] || read -r -a sizes <<<"$BENCH_SIZES"
# Job, sweep line and Boost.Polygon side by side at the largest size.
peer_size=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)
# The in-process comparisons at those of their sizes that are run, or else at the largest.
wanted=("${compare_sizes[@]}") compare_sizes=()
for size in "${wanted[@]}"; do
  [[ " ${sizes[*]} " != *" $size "* ]] || compare_sizes+=("$size")
done
[ ${#compare_sizes[@]} -gt 0 ] || compare_sizes=("$peer_size")

# Boost's headers for the peer alone: the job and the tests do without.
bash "$root/scripts/setup.sh" libboost-dev >&2
# The bench preset, in $build.
(cd "$root" && cmake --preset bench -B "$build" && cmake --build "$build" -j "$(nproc)") >&2

job="$build/src/taldevon"
tools="$build/bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tools' scratch files go here too, so that a tool killed at its limit leaves nothing behind.
export TMPDIR="$work"
failures=0
declare -A timed_out=() # class -> the smallest size whose job run timed out

# The outer timeout only guards against a hang of the timing tool itself; each job run has
# its own limit inside taldevon_timejob.
guarded() {
  local seconds=$1
  shift
  timeout --kill-after=10 "$seconds" "$@"
}

too_big() { # class size: true when this class already timed out at a smaller or equal size
  [ -n "${timed_out[$1]:-}" ] && [ "${timed_out[$1]}" -le "$2" ]
}

revision=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git -C "$root" status --porcelain 2>/dev/null)" ] || revision="$revision + uncommitted changes"
echo "# taldevon benchmarks"
echo
echo "Revision $revision; $(nproc) CPUs ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'));"
echo "seed $seed, $runs run(s) per file, limit ${limit}s per run$([ "$quick" = 1 ] && echo ', QUICK')."
echo

for size in "${sizes[@]}"; do
  for class in "${classes[@]}"; do
    "$tools/taldevon_generate" "$class" "$size" "$seed" >"$work/$class-$size.dat"
  done
done

# The floor: `identical` is one rectangle repeated, lines as long as the other classes', so its
# run is process start and reading a file of that many lines with next to no area work. Timed
# first at each size and shown next to every class, so that what lies above it is the engine's.
declare -A job_out=() job_rc=() # class-size -> taldevon_timejob's output and exit code
time_job() { # class size: times the job on that file once, however often it is asked for
  local key="$1-$2" rc=0 out=""
  [ -z "${job_rc[$key]:-}" ] || return 0
  out=$(guarded $((runs * limit + 60)) "$tools/taldevon_timejob" "$job" "$work/$key.dat" "$runs" "$limit") || rc=$?
  job_out[$key]=$out
  job_rc[$key]=$rc
}

echo "## Job runs (median wall time of $runs, peak RSS, result checked against the sweep line)"
echo
echo "The floor is \`identical\` at the same size: process start and reading the file."
echo
echo "| class | rectangles | median s | floor s | peak RSS MiB | result |"
echo "| --- | ---: | ---: | ---: | ---: | --- |"
for size in "${sizes[@]}"; do
  [ -f "$work/identical-$size.dat" ] || "$tools/taldevon_generate" identical "$size" "$seed" >"$work/identical-$size.dat"
  time_job identical "$size"
  case ${job_rc[identical-$size]} in
    0) floor=${job_out[identical-$size]%% *} ;;
    124 | 137) floor=timeout ;;
    *)
      floor=FAILED
      # Counted here only when no row of its own will count it.
      [[ " ${classes[*]} " == *" identical "* ]] || failures=$((failures + 1))
      ;;
  esac
  for class in "${classes[@]}"; do
    if too_big "$class" "$size"; then
      echo "| $class | $size | timeout | $floor | - | not run: timed out at ${timed_out[$class]} |"
      continue
    fi
    time_job "$class" "$size"
    rc=${job_rc[$class-$size]}
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
      timed_out[$class]=$size
      echo "| $class | $size | timeout | $floor | - | - |"
      continue
    fi
    if [ "$rc" != 0 ]; then
      failures=$((failures + 1))
      echo "| $class | $size | FAILED (exit $rc) | $floor | - | - |"
      continue
    fi
    read -r median rss result <<<"${job_out[$class-$size]}"
    expected=$("$tools/taldevon_compare" --sweep-only "$work/$class-$size.dat")
    if [ "$result" != "$expected" ]; then
      failures=$((failures + 1))
      result="**MISMATCH**: job $result, sweep line $expected"
    fi
    echo "| $class | $size | $median | $floor | $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') | $result |"
  done
done
echo

median() { # of the numbers on standard input, one a line
  sort -n | awk '{ v[NR] = $1 }
    END { if (NR) printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { # a b: a / b, or "-" where either is not a time (a timeout, a failure)
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b > 0) printf "%.3g", a / b; else printf "-" }'
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "## Job, parse floor, sweep line and Boost.Polygon at $peer_size rectangles (medians of $runs runs)"
echo
echo "The job, the sweep line (\`taldevon_sweeppeer\`) and Boost.Polygon's \`polygon_90_set_data\`"
echo "(\`taldevon_boostpeer\`) as whole programs, one process per run reading the file, each timed"
echo "by \`taldevon_timejob\` as the job is; every area checked against the sweep line's. The parse"
echo "floor (\`taldevon_parsefloor\`) reads the file as the job does and turns every number into its"
echo "value, checking nothing: \`job / parse floor\` is what the job costs over the least any job must"
echo "spend to start, read and parse. Its sum of the numbers is checked against one worked out here."
echo
echo "| class | job s | parse floor s | job / parse floor | sweep s | Boost s | job / sweep | job / Boost | job peak RSS MiB | sweep peak RSS MiB | Boost peak RSS MiB | result |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
# A peer on one file: sets peer_s and peer_rss, and counts a wrong area or a failure.
time_peer() { # name program file expected
  peer_s=- peer_rss=-
  if [ ! -x "$2" ]; then
    failures=$((failures + 1))
    peer_s="not built"
    return
  fi
  local rc=0 out result
  out=$(guarded $((runs * limit + 60)) "$tools/taldevon_timejob" "$2" "$3" "$runs" "$limit") || rc=$?
  case $rc in
    0)
      read -r peer_s peer_rss result <<<"$out"
      peer_rss=$(mib "$peer_rss")
      if [ "$result" != "$4" ]; then
        failures=$((failures + 1))
        notes+=("$1 $result")
      fi
      ;;
    124 | 137) peer_s=timeout ;;
    *)
      failures=$((failures + 1))
      peer_s="FAILED (exit $rc)"
      ;;
  esac
}
for class in "${classes[@]}"; do
  file="$work/$class-$peer_size.dat"
  expected=$("$tools/taldevon_compare" --sweep-only "$file")
  job_s=- job_rss=- notes=()
  if too_big "$class" "$peer_size"; then
    job_s=timeout
  else
    # Timed already for the job table, which counts its failures.
    time_job "$class" "$peer_size"
    case ${job_rc[$class-$peer_size]} in
      0)
        read -r job_s job_rss job_result <<<"${job_out[$class-$peer_size]}"
        job_rss=$(mib "$job_rss")
        [ "$job_result" = "$expected" ] || notes+=("job $job_result")
        ;;
      124 | 137) job_s=timeout ;;
      *) job_s=FAILED ;;
    esac
  fi
  time_peer "sweep line" "$tools/taldevon_sweeppeer" "$file" "$expected"
  sweep_s=$peer_s sweep_rss=$peer_rss
  time_peer Boost "$tools/taldevon_boostpeer" "$file" "$expected"
  boost_s=$peer_s boost_rss=$peer_rss
  # The generator writes decimals only, which awk sums exactly (below 2^53).
  numbers=$(awk '{ for (i = 1; i <= NF; i++) s += $i }
    END { printf "%.0f", (s % 4294967296 + 4294967296) % 4294967296 }' "$file")
  time_peer "parse floor" "$tools/taldevon_parsefloor" "$file" "$numbers"
  floor_s=$peer_s
  result=$expected
  [ ${#notes[@]} -eq 0 ] || result="**MISMATCH**: ${notes[*]}, sweep line $expected"
  echo "| $class | $job_s | $floor_s | $(ratio "$job_s" "$floor_s") | $sweep_s | $boost_s | $(ratio "$job_s" "$sweep_s") | $(ratio "$job_s" "$boost_s") | $job_rss | $sweep_rss | $boost_rss | $result |"
done
echo

echo "## Engine against the sweep line (in process; plain marking only below 2e9 cell tests)"
echo
echo "| class | rectangles | sweep s | job s | plain s | plain/job | job/sweep | cell tests | area |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
for size in "${compare_sizes[@]}"; do
  for class in "${classes[@]}"; do
    file="$work/$class-$size.dat"
    [ -f "$file" ] || "$tools/taldevon_generate" "$class" "$size" "$seed" >"$file"
    if too_big "$class" "$size"; then
      echo "| $class | $size | - | timeout | - | - | - | - | not run: job timed out at ${timed_out[$class]} |"
      continue
    fi
    rc=0
    out=$(guarded $((2 * limit + 60)) "$tools/taldevon_compare" "$file") || rc=$?
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
      echo "| $class | $size | - | timeout | - | - | - | - | - |"
      continue
    fi
    if [ "$rc" != 0 ]; then
      failures=$((failures + 1))
      echo "| $class | $size | **$(tail -n 1 <<<"${out:-FAILED (exit $rc)}")** | | | | | | |"
      continue
    fi
    declare -A field=()
    for pair in $out; do field[${pair%%=*}]=${pair#*=}; done
    echo "| $class | $size | ${field[sweep_s]} | ${field[job_s]} | ${field[plain_s]} | ${field[plain/job]} | ${field[job/sweep]} | ${field[cell_tests]} | ${field[area]} |"
    unset field
  done
done
echo

echo "## taldevon-explain on uniform files (median wall time of $runs runs of the whole process)"
echo
echo "| rectangles | median s | first line |"
echo "| ---: | ---: | --- |"
explainer="$build/src/taldevon-explain"
for size in "${sizes[@]}"; do
  file="$work/uniform-$size.dat"
  [ -f "$file" ] || "$tools/taldevon_generate" uniform "$size" "$seed" >"$file"
  times=()
  first=""
  for ((run = 1; run <= runs; run++)); do
    start=$(date +%s%N)
    rc=0
    out=$(guarded "$limit" "$explainer" "$file") || rc=$?
    times+=($(($(date +%s%N) - start)))
    first=${out%%$'\n'*}
    # 0 or 1 (warnings): anything else means the explainer failed on a file the job reads.
    [ "$rc" -le 1 ] || { failures=$((failures + 1)); first="FAILED (exit $rc)"; break; }
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }')
  echo "| $size | $median | $first |"
done
echo

echo "## Microbenchmarks ($micro_rectangles rectangles)"
echo
echo '```'
header=1
for name in BM_ReadFile BM_Explain BM_SumCoveredCells/uniform BM_SumCoveredCells/nested \
  BM_SumCoveredCells/strips BM_SumCoveredCells/tall BM_SumCoveredCells/flat BM_SumCoveredCells/worst \
  BM_SumCoveredCells/shortwide; do
  class=${name#BM_SumCoveredCells/}
  if [ "$class" != "$name" ] && too_big "$class" "$micro_rectangles"; then
    echo "$name: not run: the job timed out at ${timed_out[$class]} rectangles"
    continue
  fi
  rc=0
  program=taldevon_microbench
  [ "$name" != BM_Explain ] || program=taldevon_explainbench
  out=$(guarded "$limit" "$tools/$program" "--rectangles=$micro_rectangles" \
    "--benchmark_filter=^$name\$" "${micro_flags[@]}" 2>"$work/micro.err") || rc=$?
  # One header for the whole table.
  if [ "$header" = 1 ]; then
    # The library writes the machine context to standard error; once is enough.
    [ -z "$out" ] || { grep -v '^$' "$work/micro.err" || true; echo "$out"; header=0; }
  else
    echo "$out" | grep -v -e '^-*$' -e '^Benchmark '
  fi
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    echo "$name: timeout after ${limit}s"
  elif [ "$rc" != 0 ] || grep -q 'ERROR OCCURRED' <<<"$out"; then
    failures=$((failures + 1))
    echo "$name: FAILED (exit $rc) $(tr '\n' ' ' <"$work/micro.err")"
  fi
done
echo '```'

if [ "${BENCH_INSTRUCTIONS:-0}" = 1 ]; then
  echo
  BENCH_BUILD="$build" BENCH_CLASSES="${classes[*]}" BENCH_SEEDS="$seed" BENCH_TIMEOUT="$limit" \
    bash "$root/bench/instructions.sh" || failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo
  echo "**$failures failure(s): see MISMATCH / FAILED above.**"
  exit 1
fi
