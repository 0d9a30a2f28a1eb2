// The engine's steps from the corners of the rectangles to their union's area, on tables the
// caller owns: the choice of sort, the distinct lists, the corner lookup and the covered-cell sum.
#pragma once

#include <cstdint>

#include "area/BandGrid.h"
#include "area/CoordTable.h"
#include "area/CoveredArea.h"

// Up to this many corners the exchange sort is quicker than the partition sort.
constexpr std::int32_t SmallSortLimit = 100;

// Sorts entries 1..PointCount of both tables ascending. 0 <= PointCount <= MaxPoints.
void SortCoordinates(CoordTable &SortedX, CoordTable &SortedY, std::int32_t PointCount);

// Fills Distinct with one entry for each run of equal values of Sorted[1..PointCount], so that
// it is strictly ascending, and gives the number of entries. Sorted is ascending.
std::int32_t BuildDistinctList(const CoordTable &Sorted, std::int32_t PointCount,
                               CoordTable &Distinct);

// The corners as read: rectangle k is corners 2k-1 and 2k. PointCount is even.
struct CornerTables {
  const CoordTable &X;
  const CoordTable &Y;
  std::int32_t PointCount;
};

// Looks up every rectangle's corners in the distinct lists, in file order, and gives the
// number of rectangles: Spans[k] holds rectangle k's cells.
std::int32_t LocateRectangles(const CornerTables &Corners, const DistinctTables &Lists,
                              SpanTable &Spans);
