// A corner's coordinate on one axis as a word that sorts as the coordinate does and still says
// which corner it came from: the value, its sign bit flipped so that unsigned order is signed
// order, in the high half, the corner's slot in the low half.
#pragma once

#include <cstdint>

#include "area/Capacity.h"

using CornerWord = std::uint64_t;

// Flipping the sign bit maps -2^31..2^31-1 onto 0..2^32-1 in the same order.
constexpr std::uint32_t SignFlip = 0x80000000U;

constexpr CornerWord MakeCornerWord(std::int32_t Value, std::int32_t Slot) {
  return static_cast<CornerWord>(static_cast<std::uint32_t>(Value) ^ SignFlip) << 32 |
         static_cast<std::uint32_t>(Slot);
}
// The ordered key: two keys differ by exactly the distance between their values, which always
// fits 32 bits unsigned.
constexpr std::uint32_t WordKey(CornerWord Word) { return static_cast<std::uint32_t>(Word >> 32); }
constexpr std::int32_t WordValue(CornerWord Word) {
  return static_cast<std::int32_t>(WordKey(Word) ^ SignFlip);
}
constexpr std::int32_t WordSlot(CornerWord Word) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Word));
}

// One word per corner, corner k (1-based, as the file gives them) at slot k - 1.
struct WordTable {
  CornerWord Entry[MaxPoints];
};
