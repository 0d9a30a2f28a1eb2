#!/usr/bin/env bash
# Wall time and peak resident memory of the job and of taldevon-explain (text report, --json
# and --svg) on files that are large in bytes or lines rather than in rectangles: a 100 MB
# line, 10 million short lines, a 100 MB run of digits, an endless /dev/zero. It shows whether
# the explainer's memory grows with the file while the job's stays flat.
#
#   bash bench/explain-memory.sh BIN_DIR [LIMIT_SECONDS]
#
# BIN_DIR holds taldevon and taldevon-explain (/tmp/before-bin, build/release/src, ...).
# Each run is killed after LIMIT_SECONDS (default 120; the table then says "> LIMIT s" with
# the memory reached) and may use at most 8 GB of address space. Each command runs 3 times,
# once when its first run takes over 20 s; /dev/zero never ends and is cut after 3 s. Runs go
# one at a time. Prints a Markdown table (median time, peak RSS over the runs, exit status or
# the signal that ended the program, with the first line it wrote to standard error when that
# is neither a result nor a report); progress goes to standard error. The job runs in a
# scratch folder whose Taldevon.DAT links to the input; the explainer gets the input's path.
#
# The inputs (about 650 MB) are generated once into $EXPLAIN_MEMORY_INPUTS (default
# /tmp/taldevon-explain-memory-inputs) and reused by later runs; delete that folder to free
# the space. Needs /usr/bin/time (Debian package `time`: bash scripts/setup.sh time).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bash bench/explain-memory.sh BIN_DIR [LIMIT_SECONDS]" >&2
  exit 2
fi
bin=$(cd "$1" && pwd)
limit=${2:-120}
job="$bin/taldevon"
explain="$bin/taldevon-explain"
for program in "$job" "$explain"; do
  [ -x "$program" ] || { echo "not an executable: $program" >&2; exit 2; }
done
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is missing; install it with: bash scripts/setup.sh time" >&2
  exit 2
fi
for tool in timeout prlimit awk python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

inputs=${EXPLAIN_MEMORY_INPUTS:-/tmp/taldevon-explain-memory-inputs}
address_space=8000000000
zero_limit=3
repeat_below=20 # seconds: a first run longer than this is not repeated

mkdir -p "$inputs"
# shellcheck source=bench/generated-inputs.sh
source "$(dirname "$0")/generated-inputs.sh"
blanks() { head -c "$1" /dev/zero | tr '\0' ' '; }
one_line_100mb() { printf '1\n' && blanks 100000000 && printf '0 0 1 1\n'; }
blank_line_50mb_bad() { printf '1\n' && blanks 50000000 && printf '0 0 1 x\n'; }
short_lines_10m() { printf '1\n0 0 1 1\n' && awk 'BEGIN { for (i = 0; i < 10000000; i++) print 7 }'; }
count_then_rectangles() {
  awk -v count="$1" -v lines="$2" \
    'BEGIN { print count; for (i = 0; i < lines; i++) print i, i, i + 3, i + 3 }'
}
token_run_100mb() { printf '1\n0 0 1 1 ' && head -c 100000000 /dev/zero | tr '\0' '7' && printf '\n'; }
# getrandbits keeps the file the same across Python versions, which randrange does not.
uniform_10000() {
  python3 -c '
import random
random.seed(1)
print(10000)
for _ in range(10000):
    print(*(random.getrandbits(32) - 2**31 for _ in range(4)))'
}

generate one-line-100MB one_line_100mb
generate blank-line-50MB-bad blank_line_50mb_bad
generate 10M-short-lines short_lines_10m
generate count-10000-then-10M-rectangles count_then_rectangles 10000 10010000
generate count-10-then-1M count_then_rectangles 10 1000000
generate one-line-100MB-token-run token_run_100mb
generate uniform-10000 uniform_10000
names=(one-line-100MB blank-line-50MB-bad 10M-short-lines count-10000-then-10M-rectangles
  count-10-then-1M one-line-100MB-token-run uniform-10000 /dev/zero)

work=$(mktemp -d /tmp/explain-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/job" "$work/explain"
# Outside both the data folder and the explainer's working folder.
picture="$work/picture.svg"

# One run of "$@" in folder $1 under a limit of $2 seconds; prints "seconds max_rss_kib status",
# the status as "signal N" when a signal ended the program.
# --foreground: without it timeout kills its whole process group, itself included, before
# reaping the program, and /usr/bin/time then reports timeout's own memory, not the program's.
measure() {
  local folder=$1 seconds=$2 status
  shift 2
  status=0
  (cd "$folder" && /usr/bin/time -o "$work/time" -f '%e %M' \
    timeout --foreground -s KILL "$seconds" prlimit --as="$address_space" "$@" \
    >/dev/null 2>"$work/stderr") || status=$?
  # The job's own exit codes go past 128 too, so only time's word tells a signal; timeout
  # passes on the program's signal by raising it on itself, except its own KILL (137).
  if grep -q 'terminated by signal' "$work/time" || [ "$status" = 137 ]; then
    status="signal $((status - 128))"
  fi
  echo "$(tail -n 1 "$work/time") $status"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "| input | program/mode | median time s | peak RSS MiB | exit status |"
echo "| --- | --- | ---: | ---: | --- |"
for name in "${names[@]}"; do
  if [ "$name" = /dev/zero ]; then
    file=/dev/zero seconds=$zero_limit
  else
    file="$inputs/$name" seconds=$limit
  fi
  ln -sfn "$file" "$work/job/Taldevon.DAT"
  for mode in job text json svg; do
    case $mode in
      job) command=("$job") folder="$work/job" label=taldevon ;;
      text) command=("$explain" "$file") folder="$work/explain" label="taldevon-explain" ;;
      json) command=("$explain" --json "$file") folder="$work/explain" label="taldevon-explain --json" ;;
      svg)
        command=("$explain" "--svg=$picture" "$file") folder="$work/explain"
        label="taldevon-explain --svg"
        ;;
    esac
    echo "$name: $label" >&2
    times=() peak=0 statuses=() killed=0 runs=0 message=""
    for _ in 1 2 3; do
      rm -f "$work/job/Taldevon.SOL" "$picture"
      read -r elapsed rss status <<<"$(measure "$folder" "$seconds" "${command[@]}")"
      runs=$((runs + 1))
      [ "$rss" -gt "$peak" ] && peak=$rss
      if [ "$status" = "signal 9" ] && awk -v e="$elapsed" -v s="$seconds" 'BEGIN { exit !(e >= s) }'; then
        killed=$((killed + 1))
        # Past the long limit once is enough; the short cut of /dev/zero costs little to repeat.
        [ "$file" = /dev/zero ] || break
        continue
      fi
      times+=("$elapsed") statuses+=("$status")
      # What a crash or an exhausted address space says, for the table.
      case $status in
        [0-4]) ;;
        *) message=$(head -n 1 "$work/stderr" | cut -c 1-80) ;;
      esac
      awk -v e="$elapsed" -v s="$repeat_below" 'BEGIN { exit !(e > s) }' && break
    done
    rm -f "$work/job/Taldevon.SOL" "$picture"
    if [ "$killed" -gt 0 ]; then
      shown_time="> $seconds s"
      statuses+=("killed at $seconds s")
    else
      shown_time=$(printf '%s\n' "${times[@]}" | median)
    fi
    [ "$runs" -gt 1 ] || shown_time="$shown_time (1 run)"
    shown_status=$(printf '%s\n' "${statuses[@]}" | sort -u | paste -sd /)
    [ -z "$message" ] || shown_status="$shown_status: ${message//|/\\|}"
    printf '| %s | %s | %s | %s | %s |\n' "$name" "$label" "$shown_time" \
      "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$shown_status"
  done
done
