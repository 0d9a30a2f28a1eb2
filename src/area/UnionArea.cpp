// The engine's steps, shared by the job and the benchmarks so that both run the same code.
#include "area/UnionArea.h"

#include <cassert>

#include "area/CoordinateLists.h"
#include "area/MarkRectangle.h"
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

std::int32_t BuildDistinctList(const CoordTable &Sorted, std::int32_t PointCount, CoordTable &Distinct) {
  assert(0 <= PointCount && PointCount <= MaxPoints);
  std::int32_t Count = 0;
  for (std::int32_t Index = 1; Index <= PointCount; ++Index)
    if (Index == 1 || Sorted[Index] != Sorted[Index - 1])
      Distinct[++Count] = Sorted[Index];
  return Count;
}

void WalkRectangles(const CornerTables &Corners, const DistinctTables &Lists, CellGrid &Covered,
                    std::int32_t &LowY, std::int32_t &HighY, std::uint32_t &TotalArea) {
  assert(0 <= Corners.PointCount && Corners.PointCount <= MaxPoints && Corners.PointCount % 2 == 0);
  for (std::int32_t Corner = 1; Corner <= Corners.PointCount; Corner += 2) {
    Span X = LocateSpan(Lists.X, Lists.XCount, Corners.X[Corner], Corners.X[Corner + 1]);
    Span Y = LocateSpan(Lists.Y, Lists.YCount, Corners.Y[Corner], Corners.Y[Corner + 1]);
    // The y span goes to the caller's tables, which keep it as shared state; the x span lives
    // only while one rectangle is handled.
    std::int32_t LowX = X.Low;
    std::int32_t HighX = X.High;
    LowY = Y.Low;
    HighY = Y.High;
    MarkRectangle(Covered, Lists.X, Lists.Y, LowX, HighX, LowY, HighY, TotalArea);
  }
}
