// Sorting corners by one coordinate: a least-significant-digit radix sort of their slots, linear
// in the number of corners whatever their order, and stable, so that equal coordinates keep
// their slots' order.
#pragma once

#include <cstdint>

#include "area/Capacity.h"

// The coordinate's 32 bits in three digits, lowest first; 11 + 11 + 10 bits keep each digit's
// counts (2048 of them) in the first-level cache.
constexpr int DigitBits[] = {11, 11, 10};
constexpr int DigitCount = 3;
constexpr std::int32_t MaxDigitValues = 1 << 11;

// Order[0..Count-1] gets the slots 0..Count-1 ascending by Values[slot], ties in slot order.
// Scratch is working storage of Count entries. 0 <= Count <= MaxPoints.
void SortSlotsByValue(const std::int32_t *Values, std::int32_t Count, std::uint16_t *Order,
                      std::uint16_t *Scratch);
