// Sorting corner words by their coordinate: a least-significant-digit radix sort, linear in the
// number of words whatever their order, stable, so that equal coordinates keep their slots'
// order.
#pragma once

#include <cstdint>

#include "area/CornerWords.h"

// The coordinate's 32 bits in three digits, lowest first; 11 + 11 + 10 bits keep each digit's
// counts (2048 of them) in the first-level cache.
constexpr int DigitBits[] = {11, 11, 10};
constexpr int DigitCount = 3;
constexpr std::int32_t MaxDigitValues = 1 << 11;

// Sorts Words[0..Count-1] ascending by WordKey, ties in their given order. Scratch is working
// storage of the same size, its contents lost. 0 <= Count <= MaxPoints.
void SortCornerWords(WordTable &Words, WordTable &Scratch, std::int32_t Count);
