// The area and the covered region, from the rectangles as the job reads them, with the job's own
// engine: the area whole rather than modulo 2^32, and the region from the same sweep, the
// covered rows of each column as the cover tree holds them.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "area/UnionArea.h"
#include "explain/Decide.h"

namespace {

// The engine's tables with the rectangles' corners in them, ranked. The reading never hands on
// more rectangles than the job takes, which is what the tables hold.
std::unique_ptr<AreaTables> RankedTables(const std::vector<ReadRectangle> &Rectangles) {
  if (Rectangles.size() > static_cast<std::size_t>(MaxAreaRectangles))
    throw std::length_error("more rectangles than the job takes");
  auto Tables = std::make_unique_for_overwrite<AreaTables>();
  RankCorners(*Tables, SetRectangles(*Tables, Rectangles));
  return Tables;
}

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// The covered rows of the column at hand merged into runs, each Step-th row standing for the Step
// rows from it.
Runs SampledRuns(const CoverTree &Covering, std::size_t Rows, std::size_t Step) {
  Runs Found;
  Covering.ForEachCoveredRun([&](std::int32_t First, std::int32_t Last) {
    const std::size_t Low = (static_cast<std::size_t>(First) + Step - 1) / Step * Step;
    if (Low >= static_cast<std::size_t>(Last))
      return;
    const std::size_t LastSample = (static_cast<std::size_t>(Last) - 1) / Step * Step;
    const std::size_t High = std::min(Rows, LastSample + Step);
    if (!Found.empty() && Found.back().second == Low)
      Found.back().second = High;
    else
      Found.push_back({Low, High});
  });
  return Found;
}

} // namespace

std::uint64_t ExactUnionArea(const std::vector<ReadRectangle> &Rectangles) {
  auto Tables = RankedTables(Rectangles);
  const auto Count = static_cast<std::int32_t>(Rectangles.size());
  return SweepUnionArea(*Tables, Count, ChooseTreeAxis(*Tables, Count));
}

// The union, column by column: the covered rows of a sampled column merged into runs, and
// neighbouring columns with the same runs merged into one shape.
CoveredRegion DecideCoveredRegion(const std::vector<ReadRectangle> &Rectangles, bool Covers) {
  CoveredRegion Found;
  auto Tables = RankedTables(Rectangles);
  const auto Count = static_cast<std::int32_t>(Rectangles.size());
  Found.Xs.assign(Tables->X.Distinct, Tables->X.Distinct + Tables->X.DistinctCount);
  Found.Ys.assign(Tables->Y.Distinct, Tables->Y.Distinct + Tables->Y.DistinctCount);
  if (!Covers)
    return Found;

  const std::size_t Columns = Found.Xs.empty() ? 0 : Found.Xs.size() - 1;
  const std::size_t Rows = Found.Ys.empty() ? 0 : Found.Ys.size() - 1;
  Found.Sampled = Columns * Rows > ExactCellLimit;
  const std::size_t StepX = Found.Sampled ? (Columns + SampledSide - 1) / SampledSide : 1;
  const std::size_t StepY = Found.Sampled ? (Rows + SampledSide - 1) / SampledSide : 1;
  // Columns are x: the tree is on y whatever would be cheaper.
  CoverSweep Sweep(*Tables, Count, Axis::Y);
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
    Sweep.Advance();
    if (Column % StepX != 0)
      continue;
    Runs Here = SampledRuns(Sweep.Covering(), Rows, StepY);
    if (Here != Pending) {
      Flush(Column);
      Pending = std::move(Here);
      PendingFrom = Column;
    }
  }
  Flush(Columns);
  return Found;
}
