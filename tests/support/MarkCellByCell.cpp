#include "support/MarkCellByCell.h"

#include <algorithm>
#include <cassert>

namespace {

// Distinct[Index + 1] - Distinct[Index]. Wraps modulo 2^32 on purpose: an interval wider than
// 2^31 still gives the right area modulo 2^32, which is all the result keeps.
std::uint32_t IntervalLength(const CoordTable &Distinct, std::int32_t Index) {
  return static_cast<std::uint32_t>(Distinct[Index + 1]) -
         static_cast<std::uint32_t>(Distinct[Index]);
}

} // namespace

ReferenceGrid::ReferenceGrid(std::int32_t XCount, std::int32_t YCount)
    : Rows(std::max(XCount - 1, 0)), Columns(std::max(YCount - 1, 0)),
      Cells(static_cast<std::size_t>(Rows) * static_cast<std::size_t>(Columns)) {}

std::uint8_t &ReferenceGrid::Cell(std::int32_t I, std::int32_t J) {
  assert(1 <= I && I <= Rows && 1 <= J && J <= Columns);
  return Cells[static_cast<std::size_t>(I - 1) * static_cast<std::size_t>(Columns) +
               static_cast<std::size_t>(J - 1)];
}

void MarkRectangleCellByCell(ReferenceGrid &Covered, const CoordTable &DistinctX,
                             const CoordTable &DistinctY, std::int32_t LowX, std::int32_t HighX,
                             std::int32_t LowY, std::int32_t HighY, std::uint32_t &TotalArea) {
  for (std::int32_t I = LowX; I <= HighX - 1; ++I) {
    std::uint32_t Width = IntervalLength(DistinctX, I);
    for (std::int32_t J = LowY; J <= HighY - 1; ++J) {
      std::uint8_t &Cell = Covered.Cell(I, J);
      if (Cell != 0)
        continue;
      Cell = 1;
      // The result file holds the low 32 bits, so the product and the sum may wrap.
      TotalArea += Width * IntervalLength(DistinctY, J);
    }
  }
}

std::uint32_t SumCellByCell(const SpanTable &Spans, std::int32_t Count,
                            const DistinctTables &Lists) {
  ReferenceGrid Covered(Lists.XCount, Lists.YCount);
  std::uint32_t TotalArea = 0;
  for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle) {
    const CellSpan &Span = Spans[Rectangle];
    MarkRectangleCellByCell(Covered, Lists.X, Lists.Y, Span.LowX, Span.HighX, Span.LowY, Span.HighY,
                            TotalArea);
  }
  return TotalArea;
}
