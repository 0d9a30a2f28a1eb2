// What must never reach a terminal raw, written out here apart from the explainer's committed
// table, for the tests of its escaping and of what its programs print.
#pragma once

#include <algorithm>
#include <iterator>

#include "explain/UnicodeTables.h"

namespace explain {

// Every code point that hides, reorders the text around it or is acted on instead of shown,
// range by range: the C0 and C1 controls and DEL, every Default_Ignorable_Code_Point and
// Bidi_Control of Unicode 15, the line and paragraph separators, and the two noncharacters XML
// cannot carry.
inline constexpr CodeRange HidingRanges[] = {
    {0x0000, 0x001F},  {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},
    {0x115F, 0x1160},  {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},   {0x2028, 0x2029},
    {0x202A, 0x202E},  {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},  {0xFFF0, 0xFFF8}, {0xFFFE, 0xFFFF}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF}};

inline bool IsHiding(char32_t Code) {
  return std::any_of(
      std::begin(HidingRanges), std::end(HidingRanges),
      [Code](const CodeRange &Range) { return Range.First <= Code && Code <= Range.Last; });
}

} // namespace explain
