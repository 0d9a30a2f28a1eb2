// The engine's steps from the corners of the rectangles to their union's area, on tables the
// caller owns: the choice of sort, the distinct lists and the walk over the rectangles.
#pragma once

#include <cstdint>

#include "area/CellGrid.h"
#include "area/CoordTable.h"

// Up to this many corners the exchange sort is quicker than the partition sort.
constexpr std::int32_t SmallSortLimit = 100;

// Sorts entries 1..PointCount of both tables ascending. 0 <= PointCount <= MaxPoints.
void SortCoordinates(CoordTable &SortedX, CoordTable &SortedY, std::int32_t PointCount);

// Fills Distinct with one entry for each run of equal values of Sorted[1..PointCount], so that
// it is strictly ascending, and gives the number of entries. Sorted is ascending.
std::int32_t BuildDistinctList(const CoordTable &Sorted, std::int32_t PointCount, CoordTable &Distinct);

// The corners as read: rectangle k is corners 2k-1 and 2k. PointCount is even.
struct CornerTables {
  const CoordTable &X;
  const CoordTable &Y;
  std::int32_t PointCount;
};

// The distinct lists and their counts.
struct DistinctTables {
  const CoordTable &X;
  std::int32_t XCount;
  const CoordTable &Y;
  std::int32_t YCount;
};

// Marks every rectangle in file order and adds the area it newly covers to TotalArea, modulo
// 2^32. LowY and HighY hold the last rectangle's y span when it returns.
void WalkRectangles(const CornerTables &Corners, const DistinctTables &Lists, CellGrid &Covered,
                    std::int32_t &LowY, std::int32_t &HighY, std::uint32_t &TotalArea);
