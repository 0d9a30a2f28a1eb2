// How much of one axis a set of intervals covers, as intervals come and go: a segment tree over
// the axis's elementary intervals, each node holding how many intervals cover all of it and how
// much of it is covered. Updated bottom-up from both ends of an interval, so an update costs two
// walks from a leaf to the root and no recursion.
#pragma once

#include <cstdint>

#include "area/Capacity.h"

// Every distinct value but the last starts an elementary interval.
constexpr std::int32_t MaxLeaves = MaxPoints - 1;
// The root is an inner node even over one leaf.
constexpr std::int32_t MinBase = 2;
// The leaves sit at Base..Base+Leaves-1 for a power of two Base >= Leaves, so that node n's
// children are 2n and 2n + 1 and a node's leaves are a power of two aligned.
constexpr std::int32_t MaxBase = 32768;
static_assert(MaxBase >= MaxLeaves && MaxBase / 2 < MaxLeaves, "the least power of two that fits");
static_assert(MaxAreaRectangles <= INT16_MAX, "a count fits 16 bits");

// Trivial on purpose: the job keeps it in storage it shares with the sort's tables (Reset
// starts it), and no constructor may run over those.
class CoverTree {
public:
  // Leaves elementary intervals between the ascending values Bounds[0..Leaves], none covered.
  // Bounds must outlive the tree's use. 0 <= Leaves <= MaxLeaves.
  void Reset(const std::int32_t *Bounds, std::int32_t Leaves);

  // One interval more, or one fewer, over the elementary intervals First..Last-1;
  // 0 <= First <= Last <= Leaves. Uncover takes back an earlier Cover of the same leaves.
  void Cover(std::int32_t First, std::int32_t Last) { Change(First, Last, 1); }
  void Uncover(std::int32_t First, std::int32_t Last) { Change(First, Last, -1); }
  // By intervals more over those leaves at once, or fewer where By is negative; no leaf's count
  // goes below zero or above MaxCount.
  void Change(std::int32_t First, std::int32_t Last, std::int16_t By);
  static constexpr std::int32_t MaxCount = 10000;

  // The length covered by at least one interval: below 2^32, as the axis is.
  std::uint32_t CoveredLength() const { return Covered[1]; }

  // The covered leaves as maximal runs First..Last-1, ascending: Visit(First, Last).
  template <typename Visitor> void ForEachCoveredRun(Visitor &&Visit) const {
    std::int32_t RunFirst = 0;
    std::int32_t RunLast = 0;
    VisitCovered(1, Height, RunFirst, RunLast, Visit);
    if (RunFirst < RunLast)
      Visit(RunFirst, RunLast);
  }

private:
  // A leaf's length, and how much of it is covered: kept for leaves in no table of their own,
  // which halves the tree's lengths. A leaf past the last is never covered.
  std::uint32_t LeafLength(std::int32_t Leaf) const {
    const std::int32_t Index = Leaf - Base;
    return static_cast<std::uint32_t>(Bounds[Index + 1]) -
           static_cast<std::uint32_t>(Bounds[Index]);
  }
  std::uint32_t LeafCovered(std::int32_t Leaf) const {
    return Count[Leaf] > 0 ? LeafLength(Leaf) : 0;
  }
  std::uint32_t CoveredOf(std::int32_t Node, int Level) const {
    return Level == 0 ? LeafCovered(Node) : Covered[Node];
  }
  // An inner node's covered length from its own count and its children's lengths; whether it
  // changed.
  bool Pull(std::int32_t Node, int Level) {
    const std::uint32_t Was = Covered[Node];
    const std::int32_t Left = 2 * Node;
    Covered[Node] = Count[Node] > 0 ? Full[Node]
                    : Level == 1    ? LeafCovered(Left) + LeafCovered(Left + 1)
                                    : Covered[Left] + Covered[Left + 1];
    return Covered[Node] != Was;
  }

  template <typename Visitor>
  void VisitCovered(std::int32_t Node, int Level, std::int32_t &RunFirst, std::int32_t &RunLast,
                    Visitor &Visit) const {
    if (CoveredOf(Node, Level) == 0)
      return;
    const std::int32_t First = (Node << Level) - Base;
    if (Count[Node] > 0 || Level == 0) {
      const std::int32_t Last = First + (1 << Level) < Leaves ? First + (1 << Level) : Leaves;
      if (First == RunLast) {
        RunLast = Last;
        return;
      }
      if (RunFirst < RunLast)
        Visit(RunFirst, RunLast);
      RunFirst = First;
      RunLast = Last;
      return;
    }
    VisitCovered(2 * Node, Level - 1, RunFirst, RunLast, Visit);
    VisitCovered(2 * Node + 1, Level - 1, RunFirst, RunLast, Visit);
  }

  const std::int32_t *Bounds;
  std::int32_t Leaves;
  std::int32_t Base;
  int Height; // the root's level; leaves are level 0
  // How many intervals cover all of the node: at most one per rectangle, so 16 bits.
  std::int16_t Count[2 * MaxBase];
  // Inner nodes 1..Base-1 alone: the length covered, and the length of the leaves that exist.
  std::uint32_t Covered[MaxBase];
  std::uint32_t Full[MaxBase];
};
