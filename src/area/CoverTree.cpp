#include "area/CoverTree.h"

#include <cassert>
#include <cstring>

void CoverTree::Reset(const std::int32_t *AxisBounds, std::int32_t LeafCount) {
  assert(0 <= LeafCount && LeafCount <= MaxLeaves);
  Bounds = AxisBounds;
  Leaves = LeafCount;
  Base = 1;
  Height = 0;
  while (Base < Leaves) {
    Base *= 2;
    ++Height;
  }
  // Only the nodes over existing leaves are ever changed, but a parent reads both children, so
  // each level's zeroed run ends on a right child.
  for (int Level = 0; Level <= Height; ++Level) {
    const std::int32_t First = Base >> Level;
    const std::int32_t Last = Leaves == 0 ? First : ((Base + Leaves - 1) >> Level) | 1;
    const auto Nodes = static_cast<std::size_t>(Last - First + 1);
    std::memset(&Count[First], 0, Nodes * sizeof Count[0]);
    std::memset(&Covered[First], 0, Nodes * sizeof Covered[0]);
  }
}

void CoverTree::Change(std::int32_t First, std::int32_t Last, std::int16_t By) {
  assert(0 <= First && First <= Last && Last <= Leaves);
  if (First == Last)
    return;
  std::int32_t Left = First + Base;
  std::int32_t Right = Last + Base;
  std::int32_t LeftEnd = Left;
  std::int32_t RightEnd = Right - 1;
  // The nodes that together make up the interval, at most two a level.
  for (int Level = 0; Left < Right; Left >>= 1, Right >>= 1, ++Level) {
    if ((Left & 1) != 0) {
      Count[Left] = static_cast<std::int16_t>(Count[Left] + By);
      Pull(Left++, Level);
    }
    if ((Right & 1) != 0) {
      --Right;
      Count[Right] = static_cast<std::int16_t>(Count[Right] + By);
      Pull(Right, Level);
    }
  }
  // Their ancestors are the ancestors of the two end leaves: recomputed a level at a time,
  // once the paths meet only once.
  int Level = 1;
  for (LeftEnd >>= 1, RightEnd >>= 1; LeftEnd != RightEnd; LeftEnd >>= 1, RightEnd >>= 1, ++Level) {
    Pull(LeftEnd, Level);
    Pull(RightEnd, Level);
  }
  for (; LeftEnd > 0; LeftEnd >>= 1, ++Level)
    Pull(LeftEnd, Level);
}
