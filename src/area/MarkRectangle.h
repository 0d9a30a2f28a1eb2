// The marking: covers a rectangle of cells and sums the area of the cells it newly covers.
#pragma once

#include <cstdint>

#include "area/CellGrid.h"
#include "area/CoordTable.h"

// Marks rows LowX..HighX-1 by columns LowY..HighY-1 and adds the area of every cell it newly
// covers to TotalArea, modulo 2^32. 1 <= LowX, HighX <= MaxPoints (likewise for y), and the
// lists hold an entry for every index up to HighX and HighY; an empty range marks nothing.
// Keeps the summaries of Covered up to date.
void MarkRectangle(CellGrid &Covered, const CoordTable &DistinctX, const CoordTable &DistinctY,
                   std::int32_t LowX, std::int32_t HighX, std::int32_t LowY, std::int32_t HighY,
                   std::uint32_t &TotalArea);
