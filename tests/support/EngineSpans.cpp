#include "support/EngineSpans.h"

#include <stdexcept>

#include "area/UnionArea.h"

namespace {

// The corners of the rectangles as the job reads them, two a rectangle.
void FillCorners(const std::vector<Rectangle> &Rectangles, CoordTable &X, CoordTable &Y) {
  if (Rectangles.size() > static_cast<std::size_t>(MaxSpans))
    throw std::invalid_argument("more rectangles than the engine's tables hold");
  std::int32_t PointCount = 0;
  for (const Rectangle &R : Rectangles) {
    X[++PointCount] = R.X1;
    Y[PointCount] = R.Y1;
    X[++PointCount] = R.X2;
    Y[PointCount] = R.Y2;
  }
}

} // namespace

PreparedSpans PrepareSpans(const std::vector<Rectangle> &Rectangles) {
  PreparedSpans Prepared;
  // The job reads each corner into both tables: the sort reorders one, the lookup reads the
  // other in file order.
  auto CornerX = std::make_unique<CoordTable>(), CornerY = std::make_unique<CoordTable>();
  auto SortedX = std::make_unique<CoordTable>(), SortedY = std::make_unique<CoordTable>();
  FillCorners(Rectangles, *CornerX, *CornerY);
  FillCorners(Rectangles, *SortedX, *SortedY);
  const auto PointCount = static_cast<std::int32_t>(2 * Rectangles.size());
  SortCoordinates(*SortedX, *SortedY, PointCount);
  Prepared.XCount = BuildDistinctList(*SortedX, PointCount, *Prepared.DistinctX);
  Prepared.YCount = BuildDistinctList(*SortedY, PointCount, *Prepared.DistinctY);
  Prepared.Count =
      LocateRectangles({*CornerX, *CornerY, PointCount}, Prepared.Lists(), *Prepared.Spans);
  return Prepared;
}
