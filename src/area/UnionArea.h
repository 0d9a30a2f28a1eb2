// The area of a union of rectangles, exactly: each axis's corners radix sorted, which ranks
// every corner among the distinct values with no search, then a sweep along one axis that keeps
// the covered length of the other in a cover tree and adds each strip between neighbouring
// values. Linear in the corners for the sort, n log n for the sweep, whatever the rectangles'
// shapes or order.
//
// The area is below 2^64 (the plane is 2^32 a side), so 64 bits hold it whole; the job keeps its
// low 32 bits, the explainer all of it. The picture walks the same sweep column by column.
#pragma once

#include <cstdint>

#include "area/Capacity.h"
#include "area/CoverTree.h"

enum class Axis : std::uint8_t { X, Y };

// One axis's corners ranked: Rank[slot] is the index of the slot's coordinate in Distinct.
struct AxisTables {
  std::uint16_t Rank[MaxPoints];
  std::int32_t Distinct[MaxPoints];
  std::int32_t DistinctCount;
};
static_assert(MaxPoints - 1 <= UINT16_MAX, "a slot and a rank fit 16 bits");

// The corners as read, the sort's scratch and the slots in y order (needed only when the sweep
// runs along y) are dead once the sweep starts, and the cover tree is born then: the two share
// storage, which keeps the job's peak memory down.
struct ReadingTables {
  std::int32_t CornerX[MaxPoints];
  std::int32_t CornerY[MaxPoints];
  std::uint16_t Scratch[MaxPoints];
  std::uint16_t OrderY[MaxPoints];
};
union SharedTables {
  ReadingTables Reading;
  CoverTree Tree;
};

// The tables of one computation, owned by the caller: static in the job, on the heap elsewhere.
// Rectangle k (0-based) is slots 2k and 2k + 1.
struct AreaTables {
  AxisTables X, Y;
  // The slots in the order the sweep takes them: by x once ranked, by y if the sweep runs
  // along y.
  std::uint16_t SweepOrder[MaxPoints];
  SharedTables Shared;

  void SetCorner(std::int32_t Slot, std::int32_t CornerX, std::int32_t CornerY) {
    Shared.Reading.CornerX[Slot] = CornerX;
    Shared.Reading.CornerY[Slot] = CornerY;
  }
  const AxisTables &Along(Axis Which) const { return Which == Axis::X ? X : Y; }
};

// Sets the corners of a list of rectangles, anything with members X1, Y1, X2, Y2, and gives how
// many there are. At most MaxAreaRectangles of them.
template <typename List> std::int32_t SetRectangles(AreaTables &Tables, const List &Rectangles) {
  std::int32_t Slot = 0;
  for (const auto &Each : Rectangles) {
    Tables.SetCorner(Slot++, Each.X1, Each.Y1);
    Tables.SetCorner(Slot++, Each.X2, Each.Y2);
  }
  return Slot / 2;
}

// Sorts and ranks both axes' coordinates of Rectangles rectangles' corners, all set by SetCorner;
// the corners themselves are gone afterwards. 0 <= Rectangles <= MaxAreaRectangles.
void RankCorners(AreaTables &Tables, std::int32_t Rectangles);

// The axis to keep the tree on: the one along which the rectangles span fewer elementary
// intervals in all, since an update costs more the more nodes its interval takes.
Axis ChooseTreeAxis(const AreaTables &Ranked, std::int32_t Rectangles);

// The sweep on ranked tables, one distinct coordinate of the other axis at a time. A rectangle
// of no width or no height changes nothing; corners may come in either order. The sweep takes
// over the tables' shared storage: one sweep for each RankCorners.
class CoverSweep {
public:
  CoverSweep(AreaTables &Ranked, std::int32_t Rectangles, Axis TreeAxis);

  // Takes in every corner at the next distinct coordinate along the sweep; false once all are
  // taken.
  bool Advance();
  // The index of the coordinate at hand among the sweep axis's distinct values.
  std::int32_t Position() const { return Rank; }
  // The tree axis covered from the coordinate at hand to the next.
  const CoverTree &Covering() const { return *Tree; }

private:
  // A change of the tree: By spans more (or fewer) over Low..High-1.
  struct Span {
    std::int32_t Low, High;
    std::int16_t By;
  };
  Span SpanOf(std::int32_t Slot) const;
  void Apply(const Span &Change);

  const std::uint16_t *Order;
  const AxisTables &Sweep;
  const AxisTables &Across;
  CoverTree *Tree;
  std::int32_t Points;
  std::int32_t Next = 0;
  std::int32_t Rank = 0;
};

// The union's area on ranked tables, with the tree on the given axis.
std::uint64_t SweepUnionArea(AreaTables &Ranked, std::int32_t Rectangles, Axis TreeAxis);

// All the steps: the union's area of the rectangles set by SetCorner.
std::uint64_t UnionArea(AreaTables &Tables, std::int32_t Rectangles);
