#include "area/CoverTree.h"

#include <cassert>
#include <cstring>

void CoverTree::Reset(const std::int32_t *AxisBounds, std::int32_t LeafCount) {
  assert(0 <= LeafCount && LeafCount <= MaxLeaves);
  Bounds = AxisBounds;
  Leaves = LeafCount;
  Base = MinBase;
  Height = 1;
  while (Base < Leaves) {
    Base *= 2;
    ++Height;
  }
  // Only the nodes over existing leaves are ever changed, but a parent reads both children, so
  // each level's run ends on a right child.
  for (int Level = 0; Level <= Height; ++Level) {
    const std::int32_t First = Base >> Level;
    const std::int32_t Last = Leaves == 0 ? First | 1 : ((Base + Leaves - 1) >> Level) | 1;
    const std::size_t Nodes = static_cast<std::size_t>(Last) - static_cast<std::size_t>(First) + 1;
    std::memset(&Count[First], 0, Nodes * sizeof Count[0]);
    if (Level == 0)
      continue;
    std::memset(&Covered[First], 0, Nodes * sizeof Covered[0]);
    for (std::int32_t Node = First; Node <= Last; ++Node) {
      const std::int32_t Left = 2 * Node;
      if ((Node << Level) - Base >= Leaves)
        Full[Node] = 0; // over no leaf that exists
      else if (Level > 1)
        Full[Node] = Full[Left] + Full[Left + 1];
      else
        Full[Node] = LeafLength(Left) + (Left + 1 - Base < Leaves ? LeafLength(Left + 1) : 0);
    }
  }
}

void CoverTree::Change(std::int32_t First, std::int32_t Last, std::int16_t By) {
  assert(0 <= First && First <= Last && Last <= Leaves);
  if (First == Last)
    return;
  // The interval is the nodes Left..Right-1 of a level, taken level by level from the leaves up;
  // an odd Left or an even Right ends a node that lies wholly inside it.
  std::int32_t Left = First + Base;
  std::int32_t Right = Last + Base;
  // The ancestors of the two end leaves are the only other nodes whose length can change.
  std::int32_t LeftPath = Left;
  std::int32_t RightPath = Right - 1;
  // A leaf's covered length is its count's to tell: nothing to pull.
  if ((Left & 1) != 0) {
    Count[Left] = static_cast<std::int16_t>(Count[Left] + By);
    ++Left;
  }
  if ((Right & 1) != 0) {
    --Right;
    Count[Right] = static_cast<std::int16_t>(Count[Right] + By);
  }
  Left >>= 1;
  Right >>= 1;
  LeftPath >>= 1;
  RightPath >>= 1;
  int Level = 1;
  // While nodes of the interval are left above, the paths are pulled whatever happened below.
  for (; Left < Right; Left >>= 1, Right >>= 1, LeftPath >>= 1, RightPath >>= 1, ++Level) {
    Pull(LeftPath, Level);
    Pull(RightPath, Level);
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
  // Then each path goes up only as long as its lengths change: above a node that kept its
  // length, nothing changed on its account.
  bool LeftMoving = true;
  bool RightMoving = true;
  for (; LeftPath != RightPath; LeftPath >>= 1, RightPath >>= 1, ++Level) {
    LeftMoving = LeftMoving && Pull(LeftPath, Level);
    RightMoving = RightMoving && Pull(RightPath, Level);
    if (!LeftMoving && !RightMoving)
      return;
  }
  for (; LeftPath > 0 && (LeftMoving || RightMoving); LeftPath >>= 1, ++Level)
    LeftMoving = RightMoving = Pull(LeftPath, Level);
}
