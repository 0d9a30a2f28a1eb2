#include "area/RadixSort.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace {

constexpr int DigitShift(int Digit) {
  int Shift = 32;
  for (int Lower = 0; Lower < Digit; ++Lower)
    Shift += DigitBits[Lower];
  return Shift;
}

constexpr std::uint32_t DigitOf(CornerWord Word, int Digit) {
  return static_cast<std::uint32_t>(Word >> DigitShift(Digit)) & ((1U << DigitBits[Digit]) - 1);
}

static_assert(DigitShift(DigitCount) == 64, "the digits cover the coordinate's 32 bits");

} // namespace

void SortCornerWords(WordTable &Words, WordTable &Scratch, std::int32_t Count) {
  assert(0 <= Count && Count <= MaxPoints);
  if (Count < 2)
    return;
  // Every digit's counts in one pass over the words.
  std::uint32_t Counts[DigitCount][MaxDigitValues] = {};
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    const CornerWord Word = Words.Entry[Index];
    for (int Digit = 0; Digit < DigitCount; ++Digit)
      ++Counts[Digit][DigitOf(Word, Digit)];
  }
  CornerWord *From = Words.Entry;
  CornerWord *To = Scratch.Entry;
  for (int Digit = 0; Digit < DigitCount; ++Digit) {
    std::uint32_t *Bucket = Counts[Digit];
    // Coordinates close together share their high digits: a digit that every word has alike
    // would only copy the words in the same order.
    if (Bucket[DigitOf(From[0], Digit)] == static_cast<std::uint32_t>(Count))
      continue;
    std::uint32_t Start = 0;
    for (std::int32_t Value = 0; Value < (1 << DigitBits[Digit]); ++Value) {
      const std::uint32_t Here = Bucket[Value];
      Bucket[Value] = Start;
      Start += Here;
    }
    for (std::int32_t Index = 0; Index < Count; ++Index) {
      const CornerWord Word = From[Index];
      To[Bucket[DigitOf(Word, Digit)]++] = Word;
    }
    std::swap(From, To);
  }
  if (From != Words.Entry)
    std::memcpy(Words.Entry, From, sizeof(CornerWord) * static_cast<std::size_t>(Count));
}
