#!/usr/bin/env bash
# Prints src/explain/UnicodeTables.cpp, the explainer's Unicode tables, from the Unicode data
# files (Debian's unicode-data package; another folder as the first argument):
#   bash scripts/unicode-tables.sh > src/explain/UnicodeTables.cpp
# tests/explain/EscapeTest.cpp reads the same files and fails when the committed tables differ.
set -euo pipefail
data=${1:-/usr/share/unicode}
for file in DerivedCoreProperties.txt PropList.txt EastAsianWidth.txt UnicodeData.txt; do
  [ -r "$data/$file" ] || { echo "unicode-tables.sh: no $data/$file" >&2; exit 1; }
done
# UnicodeData.txt names no version; the other three do, and must agree.
version() { sed -n "1s/^# $1-\([0-9.]*\)\.txt.*/\1/p" "$data/$1.txt"; }
unicode=$(version DerivedCoreProperties)
if [ -z "$unicode" ] || [ "$(version PropList)" != "$unicode" ] ||
  [ "$(version EastAsianWidth)" != "$unicode" ]; then
  echo "unicode-tables.sh: the data files in $data are not of one Unicode version" >&2
  exit 1
fi

# A code point's hexadecimal digits in decimal, for the awk programs below.
hex_to_decimal='
function decimal(hex,   value, at) {
  value = 0
  for (at = 1; at <= length(hex); ++at)
    value = value * 16 + index("0123456789ABCDEF", substr(hex, at, 1)) - 1
  return value
}'

# First and last code point, in decimal, of each range whose property (a file's second field)
# is one of the given values.
property() {
  local file=$1
  shift
  awk -F';' -v wanted="$*" "$hex_to_decimal"'
    BEGIN { split(wanted, list, " "); for (each in list) want[list[each]] = 1 }
    /^[0-9A-F]/ {
      sub(/#.*/, "", $2)
      gsub(/ /, "", $1)
      gsub(/ /, "", $2)
      if (!($2 in want)) next
      count = split($1, ends, /\.\./)
      print decimal(ends[1]), decimal(ends[count])
    }' "$data/$file"
}

# The same for a general category of UnicodeData.txt, where a range is a <..., First> line and
# a <..., Last> line.
category() {
  awk -F';' -v wanted="$*" "$hex_to_decimal"'
    BEGIN { split(wanted, list, " "); for (each in list) want[list[each]] = 1 }
    !($3 in want) { next }
    $2 ~ /, First>$/ { first = decimal($1); next }
    $2 ~ /, Last>$/ { print first, decimal($1); next }
    { print decimal($1), decimal($1) }' "$data/UnicodeData.txt"
}

# The ranges read, sorted and joined where they touch, as a C++ array of CodeRange, packed as
# clang-format packs it.
table() {
  sort -n -k1,1 -k2,2 | awk -v name="$1" '
    function flush() { if (open) items[++count] = sprintf("{0x%05X, 0x%05X}", first, last) }
    {
      if (open && $1 <= last + 1) { if ($2 > last) last = $2; next }
      flush()
      first = $1; last = $2; open = 1
    }
    END {
      flush()
      print "constexpr CodeRange " name "[] = {"
      line = "   "
      for (at = 1; at <= count; ++at) {
        item = " " items[at] (at < count ? "," : "};")
        if (length(line item) > 100) { print line; line = "   " }
        line = line item
      }
      print line
    }'
}

cat <<EOF
// The Unicode classes the explainer escapes and counts columns by, from the data files of
// Unicode $unicode, printed by scripts/unicode-tables.sh: do not edit by hand.
#include "explain/UnicodeTables.h"

namespace {

// Cc, Zl and Zp (UnicodeData.txt), Default_Ignorable_Code_Point (DerivedCoreProperties.txt),
// Bidi_Control (PropList.txt), and U+FFFE and U+FFFF, the two noncharacters XML cannot carry.
EOF
{
  category Cc Zl Zp
  property DerivedCoreProperties.txt Default_Ignorable_Code_Point
  property PropList.txt Bidi_Control
  echo 65534 65535
} | table Escaped
cat <<EOF

// East_Asian_Width W and F (EastAsianWidth.txt), unassigned code points that default to W
// included.
EOF
property EastAsianWidth.txt W F | table Wide
cat <<EOF

// Mn and Me (UnicodeData.txt).
EOF
category Mn Me | table Marks
cat <<EOF

} // namespace

const char UnicodeVersion[] = "$unicode";
constinit const std::span<const CodeRange> EscapedCodes = Escaped;
constinit const std::span<const CodeRange> WideCodes = Wide;
constinit const std::span<const CodeRange> MarkCodes = Marks;
EOF
