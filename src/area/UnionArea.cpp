#include "area/UnionArea.h"

#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "area/RadixSort.h"

namespace {

// Sorts one axis's coordinates, then walks them in order once: a coordinate that differs from
// the one before is the next distinct value.
void RankAxis(const std::int32_t *Corners, std::int32_t Points, std::uint16_t *Order,
              std::uint16_t *Scratch, AxisTables &Axis) {
  SortSlotsByValue(Corners, Points, Order, Scratch);
  std::int32_t Distincts = 0;
  for (std::int32_t Index = 0; Index < Points; ++Index) {
    const std::uint16_t Slot = Order[Index];
    const std::int32_t Value = Corners[Slot];
    if (Distincts == 0 || Value != Axis.Distinct[Distincts - 1])
      Axis.Distinct[Distincts++] = Value;
    Axis.Rank[Slot] = static_cast<std::uint16_t>(Distincts - 1);
  }
  Axis.DistinctCount = Distincts;
}

// How many elementary intervals the rectangles span along one axis, all told.
std::int64_t SpannedIntervals(const AxisTables &Axis, std::int32_t Points) {
  std::int64_t Spanned = 0;
  for (std::int32_t Slot = 0; Slot < Points; Slot += 2) {
    const std::int32_t Difference = Axis.Rank[Slot + 1] - Axis.Rank[Slot];
    Spanned += Difference < 0 ? -Difference : Difference;
  }
  return Spanned;
}

} // namespace

void RankCorners(AreaTables &Tables, std::int32_t Rectangles) {
  assert(0 <= Rectangles && Rectangles <= MaxAreaRectangles);
  const std::int32_t Points = 2 * Rectangles;
  ReadingTables &Reading = Tables.Shared.Reading;
  RankAxis(Reading.CornerX, Points, Tables.SweepOrder, Reading.Scratch, Tables.X);
  RankAxis(Reading.CornerY, Points, Reading.OrderY, Reading.Scratch, Tables.Y);
}

Axis ChooseTreeAxis(const AreaTables &Ranked, std::int32_t Rectangles) {
  const std::int32_t Points = 2 * Rectangles;
  return SpannedIntervals(Ranked.X, Points) < SpannedIntervals(Ranked.Y, Points) ? Axis::X
                                                                                 : Axis::Y;
}

namespace {

// The slots in the sweep's order, out of the shared storage before the tree takes it.
const std::uint16_t *SweepOrderFor(AreaTables &Ranked, std::int32_t Rectangles, Axis TreeAxis) {
  if (TreeAxis == Axis::X)
    std::memcpy(Ranked.SweepOrder, Ranked.Shared.Reading.OrderY,
                sizeof(std::uint16_t) * static_cast<std::size_t>(2 * Rectangles));
  return Ranked.SweepOrder;
}

} // namespace

CoverSweep::CoverSweep(AreaTables &Ranked, std::int32_t Rectangles, Axis TreeAxis)
    : Order(SweepOrderFor(Ranked, Rectangles, TreeAxis)),
      Sweep(Ranked.Along(TreeAxis == Axis::X ? Axis::Y : Axis::X)), Across(Ranked.Along(TreeAxis)),
      Tree(new (&Ranked.Shared.Tree) CoverTree), Points(2 * Rectangles) {
  assert(0 <= Rectangles && Rectangles <= MaxAreaRectangles);
  Tree->Reset(Across.Distinct, Across.DistinctCount > 0 ? Across.DistinctCount - 1 : 0);
}

// Corners at one position that open or close the same span across come as one change, so that
// rectangles repeated many times cost one update a position, not one each.
bool CoverSweep::Advance() {
  if (Next == Points)
    return false;
  Rank = Sweep.Rank[Order[Next]];
  Span Pending{0, 0, 0};
  do {
    const Span Each = SpanOf(Order[Next++]);
    if (Each.Low == Pending.Low && Each.High == Pending.High) {
      Pending.By = static_cast<std::int16_t>(Pending.By + Each.By);
      continue;
    }
    Apply(Pending);
    Pending = Each;
  } while (Next < Points && Sweep.Rank[Order[Next]] == Rank);
  Apply(Pending);
  return true;
}

// The corner of a rectangle that comes first along the sweep opens its span across, the other
// closes it; a rectangle of no width along the sweep or none across covers nothing.
CoverSweep::Span CoverSweep::SpanOf(std::int32_t Slot) const {
  const std::int32_t Here = Sweep.Rank[Slot];
  const std::int32_t There = Sweep.Rank[Slot ^ 1];
  std::int32_t Low = Across.Rank[Slot];
  std::int32_t High = Across.Rank[Slot ^ 1];
  if (Here == There || Low == High)
    return {0, 0, 0};
  if (High < Low)
    std::swap(Low, High);
  return {Low, High, static_cast<std::int16_t>(Here < There ? 1 : -1)};
}

void CoverSweep::Apply(const Span &Change) {
  if (Change.By != 0)
    Tree->Change(Change.Low, Change.High, Change.By);
}

std::uint64_t SweepUnionArea(AreaTables &Ranked, std::int32_t Rectangles, Axis TreeAxis) {
  CoverSweep Sweep(Ranked, Rectangles, TreeAxis);
  const std::int32_t *Along = Ranked.Along(TreeAxis == Axis::X ? Axis::Y : Axis::X).Distinct;
  std::uint64_t Area = 0;
  if (!Sweep.Advance())
    return 0;
  for (;;) {
    const std::int32_t From = Sweep.Position();
    const std::uint32_t Covered = Sweep.Covering().CoveredLength();
    if (!Sweep.Advance())
      return Area;
    // Whole: the covered length and the width are each below 2^32, and the strips add up to at
    // most the plane's area, below 2^64.
    const std::uint32_t Width = static_cast<std::uint32_t>(Along[Sweep.Position()]) -
                                static_cast<std::uint32_t>(Along[From]);
    Area += static_cast<std::uint64_t>(Covered) * Width;
  }
}

std::uint64_t UnionArea(AreaTables &Tables, std::int32_t Rectangles) {
  RankCorners(Tables, Rectangles);
  return SweepUnionArea(Tables, Rectangles, ChooseTreeAxis(Tables, Rectangles));
}
