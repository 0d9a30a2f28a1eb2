// The engine's steps, shared by the job and the benchmarks so that both run the same code.
#include "area/UnionArea.h"

#include <cassert>

#include "area/CoordinateLists.h"
#include "area/Sort.h"

void SortCoordinates(CoordTable &SortedX, CoordTable &SortedY, std::int32_t PointCount) {
  assert(0 <= PointCount && PointCount <= MaxPoints);
  if (PointCount > SmallSortLimit) {
    QuickSort(SortedX, 1, PointCount);
    QuickSort(SortedY, 1, PointCount);
  } else {
    ExchangeSort(SortedX, 1, PointCount);
    ExchangeSort(SortedY, 1, PointCount);
  }
}

std::int32_t BuildDistinctList(const CoordTable &Sorted, std::int32_t PointCount,
                               CoordTable &Distinct) {
  assert(0 <= PointCount && PointCount <= MaxPoints);
  std::int32_t Count = 0;
  for (std::int32_t Index = 1; Index <= PointCount; ++Index)
    if (Index == 1 || Sorted[Index] != Sorted[Index - 1])
      Distinct[++Count] = Sorted[Index];
  return Count;
}

std::int32_t LocateRectangles(const CornerTables &Corners, const DistinctTables &Lists,
                              SpanTable &Spans) {
  assert(0 <= Corners.PointCount && Corners.PointCount <= MaxPoints && Corners.PointCount % 2 == 0);
  std::int32_t Rectangle = 0;
  for (std::int32_t Corner = 1; Corner <= Corners.PointCount; Corner += 2) {
    const Span X = LocateSpan(Lists.X, Lists.XCount, Corners.X[Corner], Corners.X[Corner + 1]);
    const Span Y = LocateSpan(Lists.Y, Lists.YCount, Corners.Y[Corner], Corners.Y[Corner + 1]);
    Spans[++Rectangle] = {X.Low, X.High, Y.Low, Y.High};
  }
  return Rectangle;
}
