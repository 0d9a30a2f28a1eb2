// The fixed-capacity, 1-based coordinate table every part of the area engine works on.
#pragma once

#include <cassert>
#include <cstdint>

constexpr std::int32_t MaxPoints = 20000;

struct CoordTable {
  std::int32_t Entry[MaxPoints];

  // Index 1..MaxPoints; index 0 is never stored.
  std::int32_t &operator[](std::int32_t Index) {
    assert(1 <= Index && Index <= MaxPoints);
    return Entry[Index - 1];
  }
  const std::int32_t &operator[](std::int32_t Index) const {
    assert(1 <= Index && Index <= MaxPoints);
    return Entry[Index - 1];
  }
};
