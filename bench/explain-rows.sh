#!/usr/bin/env bash
# The explainer on the inputs that once cost it time or memory past all reason: a stretch of
# carriage returns, many warnings, and what the job leaves unread. For each: median wall time
# and peak resident memory of taldevon-explain in text, --json and --svg mode; and, for the
# files with much after the job's last read, the time spent past it (the file's time less that
# of the same file without its tail) beside the time `cat` takes to read those bytes.
#
#   bash bench/explain-rows.sh BIN_DIR [RUNS]
#
# BIN_DIR holds taldevon-explain (build/release/src, or a build of an older commit). RUNS
# (default 7) runs of each command, interleaved with cat's so that the machine's load falls on
# both alike. Prints Markdown tables; progress goes to standard error. The inputs (about 300 MB)
# go to $EXPLAIN_ROWS_INPUTS (default /tmp/taldevon-explain-rows) and are kept for later runs.
# Needs /usr/bin/time (bash scripts/setup.sh time).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bash bench/explain-rows.sh BIN_DIR [RUNS]" >&2
  exit 2
fi
explain="$(cd "$1" && pwd)/taldevon-explain"
runs=${2:-7}
[ -x "$explain" ] || { echo "not an executable: $explain" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: bash scripts/setup.sh time" >&2; exit 2; }

inputs=${EXPLAIN_ROWS_INPUTS:-/tmp/taldevon-explain-rows}
mkdir -p "$inputs"
# shellcheck source=bench/generated-inputs.sh
source "$(dirname "$0")/generated-inputs.sh"
head_only() { printf '1\n0 0 1 1\n'; }
returns_50mb() { head_only && head -c 50000000 /dev/zero | tr '\0' '\r'; }
# The job reads one rectangle; 12.5 million more lines of four numbers follow (100 MB).
unread_lines_100mb() { head_only && awk 'BEGIN { for (i = 0; i < 12500000; i++) print "1 2 3 4" }'; }
unread_crlf_100mb() { head_only && awk 'BEGIN { for (i = 0; i < 11111111; i++) printf "1 2 3 4\r\n" }'; }
# The job reads its rectangle from four lines of one number; 10 million more such lines follow.
one_lines_20mb() { printf '1\n1\n1\n1\n1\n' && awk 'BEGIN { for (i = 0; i < 9999998; i++) print 1 }'; }
one_lines_head() { printf '1\n1\n1\n1\n1\n'; }
five_warnings() {
  awk 'BEGIN { t = "$00000000000000000000000FFFFFFFF"; print 10000
               for (i = 0; i < 10000; i++) print t, t, t, t, "1 1 1 1 1" }'
}
generate head.dat head_only
generate returns-50MB.dat returns_50mb
generate unread-lines-100MB.dat unread_lines_100mb
generate unread-crlf-100MB.dat unread_crlf_100mb
generate one-lines-20MB.dat one_lines_20mb
generate one-lines-head.dat one_lines_head
generate five-warnings.dat five_warnings

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds and KiB of one run of the explainer on a file, in a mode.
measure() { # FILE MODE...
  local file=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$explain" "$@" "$file" >/dev/null 2>&1 || true
  # time writes a line of its own first when the status is not 0.
  tail -n 1 "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "| input | mode | median s | peak MiB |"
echo "| --- | --- | ---: | ---: |"
for name in returns-50MB.dat five-warnings.dat unread-lines-100MB.dat one-lines-20MB.dat; do
  for mode in text json svg; do
    case $mode in
      text) args=(--color=never) ;;
      json) args=(--json) ;;
      svg) args=(--svg="$work/picture.svg") ;;
    esac
    : >"$work/runs"
    for ((run = 0; run < runs; run++)); do measure "$inputs/$name" "${args[@]}" >>"$work/runs"; done
    seconds=$(cut -d' ' -f1 "$work/runs" | median)
    mib=$(cut -d' ' -f2 "$work/runs" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')
    echo "| $name | $mode | $seconds | $mib |"
    echo "$name $mode done" >&2
  done
done

# Past the job's last read: the file less its head, against cat on the same bytes.
# To the microsecond, since the differences here are hundredths of a second.
seconds_of() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}
echo
echo "| input | tail MB | explainer past the job's last read, median s | cat, median s | ratio |"
echo "| --- | ---: | ---: | ---: | ---: |"
for pair in unread-lines-100MB.dat:head.dat unread-crlf-100MB.dat:head.dat \
  one-lines-20MB.dat:one-lines-head.dat returns-50MB.dat:head.dat; do
  whole=${pair%%:*}
  part=${pair##*:}
  : >"$work/whole"
  : >"$work/part"
  : >"$work/cat"
  for ((run = 0; run < runs; run++)); do
    seconds_of "$explain" "$inputs/$whole" >>"$work/whole"
    seconds_of "$explain" "$inputs/$part" >>"$work/part"
    seconds_of cat "$inputs/$whole" >>"$work/cat"
  done
  tail_seconds=$(awk -v w="$(median <"$work/whole")" -v p="$(median <"$work/part")" \
    'BEGIN { d = w - p; printf "%.4f", d < 0 ? 0 : d }')
  cat_seconds=$(median <"$work/cat")
  megabytes=$(( ($(stat -c %s "$inputs/$whole") - $(stat -c %s "$inputs/$part")) / 1000000 ))
  ratio=$(awk -v t="$tail_seconds" -v c="$cat_seconds" 'BEGIN { printf "%.1f", (c > 0 ? t / c : 0) }')
  echo "| $whole | $megabytes | $tail_seconds | $cat_seconds | $ratio |"
  echo "$whole past the job's last read done" >&2
done
