#!/usr/bin/env bash
# Instruction counts of the job beside its floors and peers, by callgrind (total Ir, user space,
# the same on every run of the same file), and Markdown tables on standard output:
#   (a) millions of instructions per program and class at 10000 rectangles, with the target
#       (1.2 times the plain sweep line) and whether the job is within it;
#   (b) growth: the job's instructions per rectangle at 10000 over those at 1000;
#   (c) the job's phases: inclusive instructions of named functions;
#   (d) memory: the job's peak RSS at 10000 (taldevon_timejob, ru_maxrss from wait4) and a run
#       under `ulimit -v 65536` (64 MiB of address space).
# Every area is checked against the test suite's sweep line (taldevon_compare --sweep-only), and
# the floors' sums against ones worked out here; a wrong result or a failed program is counted
# and makes the script exit 1. Progress goes to standard error.
#
# Environment:
#   BENCH_CLASSES="..."   only these classes (default: all)
#   BENCH_SEEDS="1 2 3"   generator seeds (default "1")
#   BENCH_BUILD=DIR       the build tree (default build/bench); built here with the bench preset
#   BENCH_JOB=EXE         the job to count (default DIR/src/taldevon): another build's, to
#                         compare before and after on the same floors and peers
#   BENCH_BOOST=0         leave out the Boost.Polygon peer (billions of instructions on some
#                         classes: uniform about 2e9, strips about 4.4e10)
#   BENCH_PROGRAMS="..."  only these of the other programs: sweeppeer boostpeer plainsweep
#                         parsefloor readfloor (default: all; the job is always counted)
#   BENCH_PHASES="..."    the job's phases for (c): space-separated, each a function name or
#                         several joined by | (the first found counts); default below
#   BENCH_TIMEOUT=S       seconds one program may run under callgrind (default 600); past it
#                         the count shows `timeout`, which is no failure
#   BENCH_SIZE=N, BENCH_SMALL=N  the two rectangle counts (default 10000 and 1000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BENCH_BUILD:-$root/build/bench}")
read -r -a classes <<<"${BENCH_CLASSES:-uniform tiny nested strips tall flat worst identical lattice overflow ascending shortwide}"
read -r -a seeds <<<"${BENCH_SEEDS:-1}"
read -r -a programs <<<"${BENCH_PROGRAMS:-sweeppeer boostpeer plainsweep parsefloor readfloor}"
read -r -a phases <<<"${BENCH_PHASES:-ReadCorner|ReadRectangles RankCorners|SortCoordinates ChooseTreeAxis SweepUnionArea|WalkRectangles WriteNumber|WriteResult}"
limit=${BENCH_TIMEOUT:-600}
size=${BENCH_SIZE:-10000}
small=${BENCH_SMALL:-1000}
boost=${BENCH_BOOST:-1}
if [ "$boost" = 0 ]; then
  kept=()
  for program in "${programs[@]}"; do [ "$program" = boostpeer ] || kept+=("$program"); done
  programs=("${kept[@]}")
fi
wants() { [[ " ${programs[*]} " == *" $1 "* ]]; }

# valgrind for the counts; Boost's headers for its peer alone.
packages=(valgrind)
! wants boostpeer || packages+=(libboost-dev)
bash "$root/scripts/setup.sh" "${packages[@]}" >&2
targets=(taldevon taldevon_generate taldevon_compare taldevon_timejob)
for program in "${programs[@]}"; do targets+=("taldevon_$program"); done
(cd "$root" && cmake --preset bench -B "$build" && cmake --build "$build" -j 2 --target "${targets[@]}") >&2

job=$(realpath "${BENCH_JOB:-$build/src/taldevon}")
tools="$build/bench"
[ -x "$job" ] || { echo "instructions.sh: no job at $job" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
failures=0
declare -A ir=() result=() notes=()

# One program under callgrind in a folder of its own holding the file as Taldevon.DAT, as the
# job is run. Sets counted (total Ir, or `timeout` / `FAILED`) and answer (its Taldevon.SOL's
# line); the profile is kept in $work/KEY.callgrind for the phases.
count() { # key program dat_file
  local run="$work/run-$1" rc=0
  rm -rf "$run" && mkdir "$run" && cp "$3" "$run/Taldevon.DAT"
  (cd "$run" && timeout --kill-after=10 "$limit" valgrind --tool=callgrind \
    --callgrind-out-file="$work/$1.callgrind" "$2" >/dev/null 2>"$work/$1.log") || rc=$?
  answer=""
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    counted=timeout
  elif [ "$rc" != 0 ]; then
    counted="FAILED (exit $rc)"
    failures=$((failures + 1))
  else
    counted=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$work/$1.log")
    [ -n "$counted" ] || { counted="FAILED (no count)"; failures=$((failures + 1)); }
    [ ! -f "$run/Taldevon.SOL" ] || answer=$(tr -d '\r\n' <"$run/Taldevon.SOL")
  fi
  rm -rf "$run"
}

# What the floors must print: the file's bytes summed, and its numbers summed, modulo 2^32. The
# generator writes decimals only, which awk reads exactly (sums below 2^53).
byte_sum() { od -An -tu1 -v "$1" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { printf "%.0f", s % 4294967296 }'; }
number_sum() { awk '{ for (i = 1; i <= NF; i++) s += $i } END { printf "%.0f", (s % 4294967296 + 4294967296) % 4294967296 }' "$1"; }

millions() { # instructions -> millions with two decimals, or the word as it is
  awk -v n="$1" 'BEGIN { if (n ~ /^[0-9]+$/) printf "%.2f", n / 1e6; else printf "%s", n }'
}

# The inclusive Ir of the function called NAME in an annotation: its own name, the part before
# the parameter list with the namespaces, classes, template arguments and return type taken
# off, must be NAME (so that a name inside another function's template arguments is no match).
# Entries of recursion levels below the first ('2 and on) are within the first's. A function
# whose code lies in several files has an entry for each, all with the same inclusive cost or
# a part of it: the largest is kept. Prints nothing when NAME is not there (inlined, or absent).
phase_ir() { # annotation name
  awk -v want="$2" '
    function own_name(fn,    i, c, depth, name, cut) {
      sub(/ \[[^]]*\]$/, "", fn)        # the object file
      sub(/ \[clone [^]]*\]$/, "", fn)   # a compiler clone
      gsub(/\(anonymous namespace\)/, "anonymous_namespace", fn)
      gsub(/operator\(\)/, "operator_call", fn)
      depth = 0
      for (i = 1; i <= length(fn); i++) {
        c = substr(fn, i, 1)
        if (c == "<") depth++
        else if (c == ">") depth--
        else if (c == "(" && depth == 0) break
      }
      if (i > length(fn)) return ""
      name = substr(fn, 1, i - 1)
      # Template arguments at the end of the name, then the scopes, then a return type.
      while (name ~ />$/) {
        depth = 0
        for (cut = length(name); cut > 0; cut--) {
          c = substr(name, cut, 1)
          if (c == ">") depth++
          else if (c == "<" && --depth == 0) break
        }
        name = substr(name, 1, cut - 1)
      }
      while ((cut = index(name, "::")) > 0) name = substr(name, cut + 2)
      sub(/^.* /, "", name)
      return name
    }
    /^ *[0-9,]+ +\( *[0-9.]+%\) +/ {
      cost = $1
      gsub(/,/, "", cost)
      line = $0
      sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", line)
      fn = substr(line, index(line, ":") + 1)
      if (fn ~ /'\''[0-9]+( \[|$)/) next
      if (own_name(fn) == want && cost + 0 > best) best = cost + 0
    }
    END { if (best) printf "%.0f", best }' "$1"
}

for seed in "${seeds[@]}"; do
  for class in "${classes[@]}"; do
    echo "instructions.sh: $class, seed $seed" >&2
    key="$class-$seed"
    file="$work/$key.dat"
    small_file="$work/$key-small.dat"
    "$tools/taldevon_generate" "$class" "$size" "$seed" >"$file"
    "$tools/taldevon_generate" "$class" "$small" "$seed" >"$small_file"
    expected=$("$tools/taldevon_compare" --sweep-only "$file")
    expected_small=$("$tools/taldevon_compare" --sweep-only "$small_file")
    wrong=()

    count "job-$key" "$job" "$file"
    ir[job-$key]=$counted
    [ "$counted" = timeout ] || [ "$answer" = "$expected" ] || wrong+=("job ${answer:-none}")
    count "job-$key-small" "$job" "$small_file"
    ir[job-$key-small]=$counted
    [ "$counted" = timeout ] || [ "$answer" = "$expected_small" ] ||
      wrong+=("job at $small ${answer:-none} (sweep line $expected_small)")
    if [ -f "$work/job-$key.callgrind" ]; then
      callgrind_annotate --inclusive=yes --threshold=100 "$work/job-$key.callgrind" \
        >"$work/job-$key.annotation" 2>/dev/null || true
    fi

    for program in "${programs[@]}"; do
      count "$program-$key" "$tools/taldevon_$program" "$file"
      ir[$program-$key]=$counted
      rm -f "$work/$program-$key.callgrind"
      [ "$counted" != timeout ] || continue
      case $program in
        readfloor) want=$(byte_sum "$file") ;;
        parsefloor) want=$(number_sum "$file") ;;
        *) want=$expected ;;
      esac
      [ "$answer" = "$want" ] || wrong+=("$program ${answer:-none} (should be $want)")
    done

    # Memory: one timed run for the peak RSS, then one in 64 MiB of address space.
    rss=$("$tools/taldevon_timejob" "$job" "$file" 1 "$limit" 2>"$work/timejob.err") || rss=""
    read -r _ rss_kib rss_answer <<<"$rss" || true
    if [ -z "${rss_kib:-}" ] || [ "$rss_answer" != "$expected" ]; then
      wrong+=("job under taldevon_timejob: $(tr '\n' ' ' <"$work/timejob.err")${rss_answer:-}")
      result[rss-$key]=-
    else
      result[rss-$key]=$(awk -v k="$rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')
    fi
    run="$work/run-ulimit"
    rm -rf "$run" && mkdir "$run" && cp "$file" "$run/Taldevon.DAT"
    rc=0
    (cd "$run" && ulimit -v 65536 && timeout --kill-after=10 "$limit" "$job" >/dev/null 2>&1) || rc=$?
    answer=""
    [ ! -f "$run/Taldevon.SOL" ] || answer=$(tr -d '\r\n' <"$run/Taldevon.SOL")
    if [ "$rc" != 0 ]; then
      result[ulimit-$key]="FAILED (exit $rc)"
      wrong+=("job under ulimit -v 65536: exit $rc")
    elif [ "$answer" != "$expected" ]; then
      result[ulimit-$key]="wrong: ${answer:-none}"
      wrong+=("job under ulimit -v 65536: ${answer:-none}")
    else
      result[ulimit-$key]=yes
    fi
    rm -rf "$run"

    notes[$key]=$expected
    if [ ${#wrong[@]} -gt 0 ]; then
      failures=$((failures + ${#wrong[@]}))
      notes[$key]="**MISMATCH** (sweep line $expected): $(printf '%s; ' "${wrong[@]}")"
    fi
  done
done

revision=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git -C "$root" status --porcelain 2>/dev/null)" ] || revision="$revision + uncommitted changes"
echo "# Instruction counts"
echo
echo "Revision $revision; job \`$job\`; callgrind ($(valgrind --version)), total Ir of one run"
echo "(user space: the kernel's part of starting the process and of each read is not counted);"
echo "seeds ${seeds[*]}."
echo

echo "## Millions of instructions at $size rectangles"
echo
echo "target = 1.2 x the plain sweep line (\`taldevon_plainsweep\`); within: the job's count at most that."
echo
column() { # program key: the cell of that program's count
  if [ "$1" = job ] || wants "$1"; then millions "${ir[$1-$2]:--}"; else printf -- -; fi
}
echo "| class | seed | job | plain sweep | target | within | job / plain sweep | sweep peer | Boost | parse floor | read floor | result |"
echo "| --- | ---: | ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: | ---: | --- |"
for seed in "${seeds[@]}"; do
  for class in "${classes[@]}"; do
    key="$class-$seed"
    job_ir=${ir[job-$key]}
    plain_ir=${ir[plainsweep-$key]:--}
    verdict=$(awk -v j="$job_ir" -v p="$plain_ir" 'BEGIN {
      if (j ~ /^[0-9]+$/ && p ~ /^[0-9]+$/ && p > 0)
        printf "%.2f | %s | %.2f", 1.2 * p / 1e6, j <= 1.2 * p ? "yes" : "no", j / p
      else printf "- | - | -" }')
    echo "| $class | $seed | $(column job "$key") | $(column plainsweep "$key") | $verdict | $(column sweeppeer "$key") | $(column boostpeer "$key") | $(column parsefloor "$key") | $(column readfloor "$key") | ${notes[$key]} |"
  done
done
echo

echo "## Growth: the job's instructions per rectangle at $size over those at $small"
echo
echo "| class | seed | Ir at $small | per rectangle | Ir at $size | per rectangle | growth | at most 1.3 |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
for seed in "${seeds[@]}"; do
  for class in "${classes[@]}"; do
    key="$class-$seed"
    awk -v c="$class" -v s="$seed" -v a="${ir[job-$key-small]}" -v b="${ir[job-$key]}" \
      -v n="$small" -v m="$size" 'BEGIN {
        if (a ~ /^[0-9]+$/ && b ~ /^[0-9]+$/ && a > 0) {
          g = (b / m) / (a / n)
          printf "| %s | %s | %.2fM | %.0f | %.2fM | %.0f | %.2f | %s |\n", c, s, a / 1e6, a / n,
            b / 1e6, b / m, g, g <= 1.3 ? "yes" : "no"
        } else printf "| %s | %s | %s | - | %s | - | - | - |\n", c, s, a, b }'
  done
done
echo

echo "## The job's phases at $size rectangles (millions of instructions, inclusive, and share of the total)"
echo
echo "\`callgrind_annotate --inclusive=yes\` on the job's run above; a name joined by | to another"
echo "counts where the first is not found; \`-\`: no such function in the program (inlined, or absent)."
echo
header="| class | seed | total |"
rule="| --- | ---: | ---: |"
for phase in "${phases[@]}"; do
  header+=" ${phase//|/ or } |"
  rule+=" ---: |"
done
echo "$header"
echo "$rule"
for seed in "${seeds[@]}"; do
  for class in "${classes[@]}"; do
    key="$class-$seed"
    row="| $class | $seed | $(millions "${ir[job-$key]}") |"
    for phase in "${phases[@]}"; do
      cell=-
      if [ -f "$work/job-$key.annotation" ]; then
        IFS='|' read -r -a names <<<"$phase"
        for name in "${names[@]}"; do
          found=$(phase_ir "$work/job-$key.annotation" "$name")
          [ -z "$found" ] || {
            cell=$(awk -v f="$found" -v t="${ir[job-$key]}" 'BEGIN { printf "%.2f (%.0f %%)", f / 1e6, 100 * f / t }')
            break
          }
        done
      fi
      row+=" $cell |"
    done
    echo "$row"
  done
done
echo

echo "## The job's memory at $size rectangles"
echo
echo "Peak RSS: \`taldevon_timejob\` (ru_maxrss of the job's process from wait4), one run. 64 MiB:"
echo "the job run in a shell with \`ulimit -v 65536\`, its result checked."
echo
echo "| class | seed | peak RSS MiB | runs right in 64 MiB |"
echo "| --- | ---: | ---: | --- |"
for seed in "${seeds[@]}"; do
  for class in "${classes[@]}"; do
    key="$class-$seed"
    echo "| $class | $seed | ${result[rss-$key]} | ${result[ulimit-$key]} |"
  done
done

if [ "$failures" -gt 0 ]; then
  echo
  echo "**$failures failure(s): see MISMATCH / FAILED above.**"
  exit 1
fi
