// The Unicode classes behind the explainer's escaping and its column count, as sorted,
// disjoint, non-adjacent ranges of code points, printed from the Unicode data files by
// scripts/unicode-tables.sh into UnicodeTables.cpp.
#pragma once

#include <algorithm>
#include <span>

struct CodeRange {
  char32_t First, Last;
};

// The Unicode version the tables were printed from, "15.0.0" say.
extern const char UnicodeVersion[];

// What every form escapes wherever it stands: what a terminal acts on instead of showing (the
// controls), what hides text or reorders it (Default_Ignorable_Code_Point, Bidi_Control, the
// line and paragraph separators), and the two noncharacters XML cannot carry.
extern const std::span<const CodeRange> EscapedCodes;

// Two columns on a terminal: East_Asian_Width Wide or Fullwidth.
extern const std::span<const CodeRange> WideCodes;

// The combining marks, drawn on the character before them (general category Mn and Me).
extern const std::span<const CodeRange> MarkCodes;

// Whether Code lies in one of Ranges.
inline bool InRanges(std::span<const CodeRange> Ranges, char32_t Code) {
  // The first range that ends at or past Code is the only one that can hold it.
  const auto Found =
      std::lower_bound(Ranges.begin(), Ranges.end(), Code,
                       [](const CodeRange &Range, char32_t Wanted) { return Range.Last < Wanted; });
  return Found != Ranges.end() && Found->First <= Code;
}
