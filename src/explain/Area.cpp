// The area and the covered region, decided from the rectangles as the job reads them: the exact
// area by a sweep over x with a segment tree over the distinct y values, apart from the job's
// own engine so that the two answers can be compared; the region by a sweep across the columns
// of the grid of distinct values.
#include <algorithm>

#include "explain/Decide.h"

namespace {

struct Edge {
  std::int64_t X;
  std::int32_t Change;   // +1 where a rectangle begins, -1 where it ends
  std::size_t Low, High; // its y span as indices into the distinct y values
};

// Node k covers the elementary y intervals Low..High-1; Length is how much of that is covered.
class CoverTree {
public:
  explicit CoverTree(const std::vector<std::int64_t> &DistinctYs)
      : Ys(DistinctYs), Cover(4 * DistinctYs.size() + 4, 0), Length(4 * DistinctYs.size() + 4, 0) {}

  void Add(std::size_t Low, std::size_t High, std::int32_t Change) {
    Update(1, 0, Ys.size() - 1, Low, High, Change);
  }
  std::uint64_t Covered() const { return Length[1]; }

private:
  const std::vector<std::int64_t> &Ys;
  std::vector<std::int32_t> Cover;
  std::vector<std::uint64_t> Length;

  void Update(std::size_t Node, std::size_t Low, std::size_t High, std::size_t From, std::size_t To,
              std::int32_t Change) {
    if (To <= Low || High <= From)
      return;
    if (From <= Low && High <= To) {
      Cover[Node] += Change;
    } else {
      std::size_t Middle = (Low + High) / 2;
      Update(2 * Node, Low, Middle, From, To, Change);
      Update(2 * Node + 1, Middle, High, From, To, Change);
    }
    if (Cover[Node] > 0)
      Length[Node] = static_cast<std::uint64_t>(Ys[High] - Ys[Low]);
    else if (High - Low == 1)
      Length[Node] = 0;
    else
      Length[Node] = Length[2 * Node] + Length[2 * Node + 1];
  }
};

std::vector<std::int32_t> Distinct(std::vector<std::int32_t> All) {
  std::sort(All.begin(), All.end());
  All.erase(std::unique(All.begin(), All.end()), All.end());
  return All;
}

std::size_t IndexOf(const std::vector<std::int32_t> &Values, std::int32_t Value) {
  return static_cast<std::size_t>(std::lower_bound(Values.begin(), Values.end(), Value) -
                                  Values.begin());
}

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// How many rectangles cover each row of cells, as a sweep across the columns passes their left
// and right edges.
class ColumnSweep {
public:
  ColumnSweep(const std::vector<RegionPiece> &Spans, std::size_t Rows) : Depth(Rows, 0) {
    for (const RegionPiece &Each : Spans) {
      Starting.push_back(&Each);
      Ending.push_back(&Each);
    }
    std::sort(Starting.begin(), Starting.end(),
              [](const RegionPiece *A, const RegionPiece *B) { return A->XLow < B->XLow; });
    std::sort(Ending.begin(), Ending.end(),
              [](const RegionPiece *A, const RegionPiece *B) { return A->XHigh < B->XHigh; });
  }
  // Into Column: the rectangles whose left edge lies there count, those whose right edge lies
  // there no longer do.
  void Enter(std::size_t Column) {
    for (; NextStart < Starting.size() && Starting[NextStart]->XLow == Column; ++NextStart)
      Add(*Starting[NextStart], 1);
    for (; NextEnd < Ending.size() && Ending[NextEnd]->XHigh == Column; ++NextEnd)
      Add(*Ending[NextEnd], -1);
  }
  // The covered rows merged into runs, each Step-th row standing for the Step rows from it.
  Runs Covered(std::size_t Step) const {
    Runs Found;
    const std::size_t Rows = Depth.size();
    for (std::size_t Row = 0; Row < Rows; Row += Step) {
      if (Depth[Row] == 0)
        continue;
      std::size_t High = std::min(Rows, Row + Step);
      if (!Found.empty() && Found.back().second == Row)
        Found.back().second = High;
      else
        Found.push_back({Row, High});
    }
    return Found;
  }

private:
  void Add(const RegionPiece &Each, std::int32_t By) {
    for (std::size_t Row = Each.YLow; Row < Each.YHigh; ++Row)
      Depth[Row] += By;
  }

  std::vector<const RegionPiece *> Starting, Ending;
  std::size_t NextStart = 0, NextEnd = 0;
  std::vector<std::int32_t> Depth;
};

// The union, column band by column band: the covered cells of a band merged into runs, and
// neighbouring bands with the same runs merged into one shape.
void SweepRegion(CoveredRegion &Found, const std::vector<RegionPiece> &Spans) {
  const std::size_t Columns = Found.Xs.empty() ? 0 : Found.Xs.size() - 1;
  const std::size_t Rows = Found.Ys.empty() ? 0 : Found.Ys.size() - 1;
  Found.Sampled = Columns * Rows > ExactCellLimit;
  const std::size_t StepX = Found.Sampled ? (Columns + SampledSide - 1) / SampledSide : 1;
  const std::size_t StepY = Found.Sampled ? (Rows + SampledSide - 1) / SampledSide : 1;
  ColumnSweep Sweep(Spans, Rows);
  Runs Pending;
  std::size_t PendingFrom = 0;
  auto Flush = [&](std::size_t Until) {
    for (const auto &[Low, High] : Pending) {
      if (Found.Pieces.size() == RegionShapeLimit) {
        Found.CutShort = true;
        return;
      }
      Found.Pieces.push_back({PendingFrom, Until, Low, High});
    }
  };
  for (std::size_t Column = 0; Column < Columns; ++Column) {
    Sweep.Enter(Column);
    if (Column % StepX != 0)
      continue;
    Runs Here = Sweep.Covered(StepY);
    if (Here != Pending) {
      Flush(Column);
      Pending = std::move(Here);
      PendingFrom = Column;
    }
  }
  Flush(Columns);
}

} // namespace

std::uint64_t ExactUnionArea(const std::vector<ReadRectangle> &Rectangles) {
  std::vector<std::int64_t> Ys;
  for (const ReadRectangle &Each : Rectangles) {
    Ys.push_back(Each.Y1);
    Ys.push_back(Each.Y2);
  }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  auto YIndex = [&](std::int64_t Y) {
    return static_cast<std::size_t>(std::lower_bound(Ys.begin(), Ys.end(), Y) - Ys.begin());
  };

  std::vector<Edge> Edges;
  for (const ReadRectangle &Each : Rectangles) {
    std::int64_t LowX = std::min(Each.X1, Each.X2), HighX = std::max(Each.X1, Each.X2);
    std::int64_t LowY = std::min(Each.Y1, Each.Y2), HighY = std::max(Each.Y1, Each.Y2);
    if (LowX == HighX || LowY == HighY)
      continue;
    Edges.push_back({LowX, +1, YIndex(LowY), YIndex(HighY)});
    Edges.push_back({HighX, -1, YIndex(LowY), YIndex(HighY)});
  }
  if (Edges.empty())
    return 0;
  std::sort(Edges.begin(), Edges.end(),
            [](const Edge &Left, const Edge &Right) { return Left.X < Right.X; });

  CoverTree Tree(Ys);
  std::uint64_t Area = 0;
  for (std::size_t Index = 0; Index < Edges.size(); ++Index) {
    if (Index > 0)
      // Below 2^64: the covered length times the width never exceeds the 2^32 by 2^32 plane.
      Area += Tree.Covered() * static_cast<std::uint64_t>(Edges[Index].X - Edges[Index - 1].X);
    Tree.Add(Edges[Index].Low, Edges[Index].High, Edges[Index].Change);
  }
  return Area;
}

CoveredRegion DecideCoveredRegion(const std::vector<ReadRectangle> &Rectangles, bool Covers) {
  CoveredRegion Found;
  std::vector<std::int32_t> Xs, Ys;
  for (const ReadRectangle &Each : Rectangles) {
    Xs.insert(Xs.end(), {Each.X1, Each.X2});
    Ys.insert(Ys.end(), {Each.Y1, Each.Y2});
  }
  Found.Xs = Distinct(std::move(Xs));
  Found.Ys = Distinct(std::move(Ys));
  if (!Covers)
    return Found;
  std::vector<RegionPiece> Spans;
  for (const ReadRectangle &Each : Rectangles) {
    const RegionPiece Cells{IndexOf(Found.Xs, std::min(Each.X1, Each.X2)),
                            IndexOf(Found.Xs, std::max(Each.X1, Each.X2)),
                            IndexOf(Found.Ys, std::min(Each.Y1, Each.Y2)),
                            IndexOf(Found.Ys, std::max(Each.Y1, Each.Y2))};
    if (Cells.XLow < Cells.XHigh && Cells.YLow < Cells.YHigh)
      Spans.push_back(Cells);
  }
  SweepRegion(Found, Spans);
  return Found;
}
