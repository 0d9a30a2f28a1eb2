// The area of a union of rectangles, exactly: both axes' corners sorted as words, which ranks
// every corner among the distinct values with no search, then a sweep across x that keeps the
// covered length of y in a cover tree and adds each strip between neighbouring x values.
// Linear in the corners for the sort, n log n for the sweep, whatever the rectangles' shapes.
//
// The area is below 2^64 (the plane is 2^32 a side), so 64 bits hold it whole; the job keeps its
// low 32 bits, the explainer all of it. The picture walks the same sweep column by column.
#pragma once

#include <cstdint>

#include "area/CornerWords.h"
#include "area/CoverTree.h"

// The sort's y words and their scratch are dead once the corners are ranked, and the cover
// tree is born then: the two share storage, which keeps the job's peak memory down.
struct RankingTables {
  WordTable SortedY;
  WordTable Scratch;
};
union SharedTables {
  RankingTables Ranking;
  CoverTree Tree;
};

// The tables of one computation, owned by the caller: static in the job, on the heap elsewhere.
// Rectangle k (0-based) is slots 2k and 2k + 1.
struct AreaTables {
  // The corners' x words, sorted by RankCorners.
  WordTable SortedX;
  // Each slot's y rank: the index of its y among DistinctY.
  std::uint16_t RankY[MaxPoints];
  std::int32_t DistinctY[MaxPoints];
  std::int32_t DistinctYCount;
  // Whether the sweep has met one corner of the rectangle and not yet its other.
  std::uint8_t Opened[MaxAreaRectangles];
  SharedTables Shared;

  void SetCorner(std::int32_t Slot, std::int32_t X, std::int32_t Y) {
    SortedX.Entry[Slot] = MakeCornerWord(X, Slot);
    Shared.Ranking.SortedY.Entry[Slot] = MakeCornerWord(Y, Slot);
  }
};
static_assert(MaxPoints - 1 <= UINT16_MAX, "a rank fits 16 bits");

// Sorts the x words and ranks the y values of Rectangles rectangles' corners, all set by
// SetCorner. 0 <= Rectangles <= MaxAreaRectangles.
void RankCorners(AreaTables &Tables, std::int32_t Rectangles);

// The sweep across x on ranked tables, one distinct x at a time. A rectangle of no width or no
// height changes nothing; corners may come in either order.
class CoverSweep {
public:
  CoverSweep(AreaTables &Ranked, std::int32_t Rectangles);

  // Takes in every corner at the next distinct x; false once all are taken.
  bool Advance();
  // The x at hand, and its key (WordKey): keys subtract to the distance between x values.
  std::int32_t X() const { return static_cast<std::int32_t>(Key ^ SignFlip); }
  std::uint32_t XKey() const { return Key; }
  // The y covered from X() to the next x.
  const CoverTree &Covering() const { return *Tree; }
  const std::int32_t *DistinctY() const { return Tables.DistinctY; }
  std::int32_t DistinctYCount() const { return Tables.DistinctYCount; }

private:
  void TakeCorner(std::int32_t Slot);

  AreaTables &Tables;
  CoverTree *Tree;
  std::int32_t Points;
  std::int32_t Next = 0;
  std::uint32_t Key = 0;
};

// The union's area on ranked tables.
std::uint64_t SweepUnionArea(AreaTables &Ranked, std::int32_t Rectangles);

// Both steps: the union's area of the rectangles set by SetCorner.
std::uint64_t UnionArea(AreaTables &Tables, std::int32_t Rectangles);
