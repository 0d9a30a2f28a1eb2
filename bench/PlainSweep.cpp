// taldevon_plainsweep: run where Taldevon.DAT is, as the job is. The union area modulo 2^32 by
// a plain O(n log n) sweep line, read as the parse floor reads (FloorReading.h): the yardstick
// the job's engine is held to in instructions, so it is written the way a careful programmer
// would write it first, with nothing tuned to the job's rectangle classes.
//
// Both axes' corners are sorted once, by an LSD radix sort of 64-bit words whose upper half is
// the value and lower half the corner's slot: equal values come out next to each other, so a
// corner's rank among the distinct values is a count kept while walking the sorted words, with
// no search. The sweep walks one axis's sorted corners as its events; a segment tree over the
// other axis's elementary intervals keeps the covered length. The tree goes on the axis with
// fewer distinct values, since its size and depth are what every event pays for.
//
// Lengths are 32-bit and the area is summed modulo 2^32 with + - * alone, which wrap exactly
// modulo 2^32: a width of up to 2^32 - 1 or a sum past 2^32 needs no wider type.
#include <cstdint>

#include "FloorReading.h"

namespace {

constexpr int Capacity = 10000; // rectangles, as the job's tables hold
constexpr int MaxCorners = 2 * Capacity;
// Power-of-two leaves for at most MaxCorners - 1 elementary intervals.
constexpr int MaxLeaves = 32768;
static_assert(MaxLeaves >= MaxCorners - 1);

// Radix digits over the upper 32 bits of a key, 11, 11 and 10 bits wide; the lower 32, the
// slots, go in ascending order already and a stable sort keeps them so.
constexpr int DigitShift[3] = {32, 43, 54};
constexpr int Buckets = 1 << 11;

// Corner slot 2k is rectangle k's low side on an axis, 2k + 1 its high side.
std::int32_t Corner[2][MaxCorners];
std::uint64_t Keys[2][MaxCorners];
std::uint64_t Scratch[MaxCorners];
std::int32_t Rank[2][MaxCorners];
std::uint32_t Distinct[2][MaxCorners];
int DistinctCount[2];

// The tree: per node, the rectangles covering it whole, its covered length, its full length.
// Covered has room for the leaves' children too, which stay zero, so that a leaf is pulled as any
// other node is.
std::int32_t Cover[2 * MaxLeaves];
std::uint32_t Covered[4 * MaxLeaves];
std::uint32_t Full[2 * MaxLeaves];
int Leaves = 1;

// The rectangles as the file gives them: the count, then four numbers each. A rectangle with no
// width or no height covers nothing and is left out; the others get their corners in order.
struct Reading {
  int Numbers = 0;   // read so far
  int Expected = -1; // numbers the count announces, once it is read
  int Kept = 0;      // rectangles with an area
  int Sides = 0;     // of the rectangle being read
  bool TooMany = false;
  std::int32_t Side[4] = {};

  void Take(std::uint32_t Value) {
    if (Expected < 0) {
      const auto Count = static_cast<std::int32_t>(Value);
      TooMany = Count > Capacity;
      Expected = Count > 0 && !TooMany ? 4 * Count : 0;
      return;
    }
    if (Numbers == Expected)
      return;
    ++Numbers;
    Side[Sides++] = static_cast<std::int32_t>(Value);
    if (Sides != 4)
      return;
    Sides = 0;
    const std::int32_t X1 = Side[0], Y1 = Side[1], X2 = Side[2], Y2 = Side[3];
    if (X1 == X2 || Y1 == Y2)
      return;
    const int Low = Kept + Kept;
    Corner[0][Low] = X1 < X2 ? X1 : X2;
    Corner[0][Low + 1] = X1 < X2 ? X2 : X1;
    Corner[1][Low] = Y1 < Y2 ? Y1 : Y2;
    Corner[1][Low + 1] = Y1 < Y2 ? Y2 : Y1;
    ++Kept;
  }
};

// Sorts the axis's corners into Keys[Axis] (by value, then slot) and ranks them.
void RankAxis(int Axis, int Corners) {
  static int Count[3][Buckets];
  for (auto &Digit : Count)
    for (int &Bucket : Digit)
      Bucket = 0;
  std::uint64_t *From = Keys[Axis];
  for (int Slot = 0; Slot < Corners; ++Slot) {
    // The flip of the sign bit orders signed values as unsigned words.
    const std::uint32_t Value = static_cast<std::uint32_t>(Corner[Axis][Slot]) ^ 0x80000000u;
    From[Slot] = static_cast<std::uint64_t>(Value) << 32 | static_cast<std::uint32_t>(Slot);
    ++Count[0][Value & 0x7ffu];
    ++Count[1][Value >> 11 & 0x7ffu];
    ++Count[2][Value >> 22];
  }

  std::uint64_t *To = Scratch;
  for (int Pass = 0; Pass < 3; ++Pass) {
    int *Offset = Count[Pass];
    const int Shift = DigitShift[Pass];
    // A digit all keys share would move them in place: skip its pass.
    if (Offset[From[0] >> Shift & 0x7ffu] == Corners)
      continue;
    int Start = 0;
    for (int Bucket = 0; Bucket < Buckets; ++Bucket) {
      const int Size = Offset[Bucket];
      Offset[Bucket] = Start;
      Start += Size;
    }
    for (int Index = 0; Index < Corners; ++Index)
      To[Offset[From[Index] >> Shift & 0x7ffu]++] = From[Index];
    std::uint64_t *Sorted = To;
    To = From;
    From = Sorted;
  }
  if (From != Keys[Axis])
    for (int Index = 0; Index < Corners; ++Index)
      Keys[Axis][Index] = From[Index];

  int Ranks = 0;
  std::uint32_t Last = 0;
  for (int Index = 0; Index < Corners; ++Index) {
    const std::uint64_t Key = Keys[Axis][Index];
    const auto Value = static_cast<std::uint32_t>(Key >> 32);
    if (Ranks == 0 || Value != Last)
      Distinct[Axis][Ranks++] = Last = Value;
    Rank[Axis][static_cast<std::uint32_t>(Key)] = Ranks - 1;
  }
  DistinctCount[Axis] = Ranks;
}

// A node's covered length from its own count and its children's.
inline void Pull(int Node) {
  Covered[Node] = Cover[Node] > 0 ? Full[Node] : Covered[Node + Node] + Covered[Node + Node + 1];
}

// Adds Delta to the count of every node covering [First, Last) whole, then pulls up the paths
// from both end leaves, the only nodes whose children changed. The two paths climb level by
// level together, so that the nodes they share above their meeting point are pulled once.
void Update(int First, int Last, int Delta) {
  const int Left = First + Leaves, Right = Last - 1 + Leaves;
  for (int Low = Left, High = Last + Leaves; Low < High; Low >>= 1, High >>= 1) {
    if ((Low & 1) != 0) {
      Cover[Low] += Delta;
      Pull(Low++);
    }
    if ((High & 1) != 0) {
      Cover[--High] += Delta;
      Pull(High);
    }
  }
  for (int Low = Left >> 1, High = Right >> 1; Low > 0; Low >>= 1, High >>= 1) {
    Pull(Low);
    if (High != Low)
      Pull(High);
  }
}

std::uint32_t UnionArea(int Rectangles) {
  const int Corners = 2 * Rectangles;
  if (Corners == 0)
    return 0;
  RankAxis(0, Corners);
  RankAxis(1, Corners);
  const int Tree = DistinctCount[0] <= DistinctCount[1] ? 0 : 1;
  const int Sweep = 1 - Tree;

  const int Intervals = DistinctCount[Tree] - 1;
  while (Leaves < Intervals)
    Leaves *= 2;
  for (int Interval = 0; Interval < Intervals; ++Interval)
    Full[Leaves + Interval] = Distinct[Tree][Interval + 1] - Distinct[Tree][Interval];
  for (int Node = Leaves - 1; Node > 0; --Node)
    Full[Node] = Full[Node + Node] + Full[Node + Node + 1];

  // Events in the sweep axis's order; between two distinct values the covered length holds.
  // A width is the difference of the flipped values, the same modulo 2^32 as the values'.
  std::uint32_t Area = 0;
  std::uint32_t Previous = static_cast<std::uint32_t>(Keys[Sweep][0] >> 32);
  const std::int32_t *TreeRank = Rank[Tree];
  for (int Index = 0; Index < Corners; ++Index) {
    const std::uint64_t Key = Keys[Sweep][Index];
    const auto Value = static_cast<std::uint32_t>(Key >> 32);
    Area += Covered[1] * (Value - Previous);
    Previous = Value;
    const auto Slot = static_cast<std::uint32_t>(Key);
    const std::uint32_t Low = Slot & ~1u;
    Update(TreeRank[Low], TreeRank[Low + 1], (Slot & 1u) != 0 ? -1 : 1);
  }
  return Area;
}

} // namespace

int main() {
  Reading File;
  NumberScanner Scanner;
  const auto Take = [&File](std::uint32_t Value) { File.Take(Value); };
  const bool Read = ReadPieces(
      [&](const unsigned char *Bytes, int Length) { Scanner.Scan(Bytes, Length, Take); });
  if (!Read)
    return FloorFailed("taldevon_plainsweep: cannot read Taldevon.DAT\n");
  Scanner.Finish(Take);
  if (File.TooMany)
    return FloorFailed("taldevon_plainsweep: more rectangles than it can hold\n");
  if (File.Expected < 0 || File.Numbers != File.Expected)
    return FloorFailed("taldevon_plainsweep: the file ends before its last rectangle\n");
  if (!WriteFloorResult(UnionArea(File.Kept)))
    return FloorFailed("taldevon_plainsweep: cannot write the result\n");
  return 0;
}
