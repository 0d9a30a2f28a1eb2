/*
 * Computes the exact union area of rectangles by cutting the plane along their distinct
 * coordinates and counting each cell once. Grid holds the sorted distinct x and y values and turns
 * a rectangle into ranges of column and row indices. CellByCellArea walks those ranges over a
 * one-byte-per-cell grid. CellByCellTests sums the same range sizes without building a grid.
 */
#include "support/MarkCellByCell.h"

#include <algorithm>
#include <stdexcept>

namespace {

struct Grid {
  std::vector<std::int64_t> Xs, Ys;

  explicit Grid(const std::vector<Rectangle> &Rectangles) {
    for (const Rectangle &Each : Rectangles) {
      Xs.insert(Xs.end(), {Each.X1, Each.X2});
      Ys.insert(Ys.end(), {Each.Y1, Each.Y2});
    }
    // Each value is kept once, so n distinct values bound n - 1 cells along that axis.
    for (auto *Values : {&Xs, &Ys}) {
      std::sort(Values->begin(), Values->end());
      Values->erase(std::unique(Values->begin(), Values->end()), Values->end());
    }
  }
  static std::size_t IndexOf(const std::vector<std::int64_t> &Values, std::int64_t Value) {
    return static_cast<std::size_t>(std::lower_bound(Values.begin(), Values.end(), Value) -
                                    Values.begin());
  }
  // A rectangle's cells: columns [XLow, XHigh) by rows [YLow, YHigh), empty when it has no width
  // or no height.
  struct Cells {
    std::size_t XLow, XHigh, YLow, YHigh;
  };
  Cells CellsOf(const Rectangle &Each) const {
    // min and max accept corners in either order; a flat rectangle gets equal low and high indices
    // and so no cells.
    return {IndexOf(Xs, std::min(Each.X1, Each.X2)), IndexOf(Xs, std::max(Each.X1, Each.X2)),
            IndexOf(Ys, std::min(Each.Y1, Each.Y2)), IndexOf(Ys, std::max(Each.Y1, Each.Y2))};
  }
};

} // namespace

std::uint64_t CellByCellArea(const std::vector<Rectangle> &Rectangles, std::uint64_t MaxCells) {
  const Grid Cut(Rectangles);
  const std::size_t Columns = Cut.Xs.empty() ? 0 : Cut.Xs.size() - 1;
  const std::size_t Rows = Cut.Ys.empty() ? 0 : Cut.Ys.size() - 1;
  // Checked in 64 bits before the grid is allocated.
  if (static_cast<std::uint64_t>(Columns) * Rows > MaxCells)
    throw std::length_error("too many cells for the cell-by-cell reference");
  std::vector<std::uint8_t> Marked(Columns * Rows, 0);
  std::uint64_t Area = 0;
  // Worked example, (0,0,2,2) then (1,1,3,3): Xs and Ys are 0 to 3, giving 9 cells. The first
  // rectangle marks 4 cells for an area of 4. The second finds cell (1,1) already marked and adds
  // 3, for 7. CellByCellTests gives 8 for the same pair.
  for (const Rectangle &Each : Rectangles) {
    const Grid::Cells Span = Cut.CellsOf(Each);
    for (std::size_t Column = Span.XLow; Column < Span.XHigh; ++Column)
      for (std::size_t Row = Span.YLow; Row < Span.YHigh; ++Row) {
        std::uint8_t &Cell = Marked[Column * Rows + Row];
        if (Cell != 0)
          continue;
        Cell = 1;
        Area += static_cast<std::uint64_t>(Cut.Xs[Column + 1] - Cut.Xs[Column]) *
                static_cast<std::uint64_t>(Cut.Ys[Row + 1] - Cut.Ys[Row]);
      }
  }
  return Area;
}

double CellByCellTests(const std::vector<Rectangle> &Rectangles) {
  const Grid Cut(Rectangles);
  double Tests = 0;
  for (const Rectangle &Each : Rectangles) {
    const Grid::Cells Span = Cut.CellsOf(Each);
    Tests +=
        static_cast<double>(Span.XHigh - Span.XLow) * static_cast<double>(Span.YHigh - Span.YLow);
  }
  return Tests;
}
