#include "area/UnionArea.h"

#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "area/RadixSort.h"

namespace {

// Walks the sorted words once: a word whose key differs from the one before starts the next
// distinct value.
std::int32_t RankSortedWords(const WordTable &Sorted, std::int32_t Count, std::uint16_t *Ranks,
                             std::int32_t *Distinct) {
  std::int32_t Distincts = 0;
  std::uint32_t Previous = 0;
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    const CornerWord Word = Sorted.Entry[Index];
    if (Index == 0 || WordKey(Word) != Previous) {
      Previous = WordKey(Word);
      Distinct[Distincts++] = WordValue(Word);
    }
    Ranks[WordSlot(Word)] = static_cast<std::uint16_t>(Distincts - 1);
  }
  return Distincts;
}

} // namespace

void RankCorners(AreaTables &Tables, std::int32_t Rectangles) {
  assert(0 <= Rectangles && Rectangles <= MaxAreaRectangles);
  const std::int32_t Points = 2 * Rectangles;
  Tables.DistinctYCount = 0;
  if (Points == 0)
    return;
  RankingTables &Ranking = Tables.Shared.Ranking;
  SortCornerWords(Ranking.SortedY, Ranking.Scratch, Points);
  Tables.DistinctYCount = RankSortedWords(Ranking.SortedY, Points, Tables.RankY, Tables.DistinctY);
  SortCornerWords(Tables.SortedX, Ranking.Scratch, Points);
}

CoverSweep::CoverSweep(AreaTables &Ranked, std::int32_t Rectangles)
    : Tables(Ranked), Tree(new (&Ranked.Shared.Tree) CoverTree), Points(2 * Rectangles) {
  assert(0 <= Rectangles && Rectangles <= MaxAreaRectangles);
  const std::int32_t Leaves = Tables.DistinctYCount > 0 ? Tables.DistinctYCount - 1 : 0;
  Tree->Reset(Tables.DistinctY, Leaves);
  std::memset(Tables.Opened, 0, static_cast<std::size_t>(Rectangles));
}

bool CoverSweep::Advance() {
  if (Next == Points)
    return false;
  const CornerWord *Words = Tables.SortedX.Entry;
  Key = WordKey(Words[Next]);
  do
    TakeCorner(WordSlot(Words[Next++]));
  while (Next < Points && WordKey(Words[Next]) == Key);
  return true;
}

// A rectangle's first corner met opens its y span, its second closes it. Both corners of a
// rectangle of no width stand at one x and come in one Advance, which leaves nothing behind.
void CoverSweep::TakeCorner(std::int32_t Slot) {
  std::int32_t Low = Tables.RankY[Slot];
  std::int32_t High = Tables.RankY[Slot ^ 1];
  if (Low == High)
    return;
  if (High < Low)
    std::swap(Low, High);
  std::uint8_t &Open = Tables.Opened[Slot >> 1];
  Open ^= 1;
  if (Open != 0)
    Tree->Cover(Low, High);
  else
    Tree->Uncover(Low, High);
}

std::uint64_t SweepUnionArea(AreaTables &Ranked, std::int32_t Rectangles) {
  CoverSweep Sweep(Ranked, Rectangles);
  std::uint64_t Area = 0;
  if (!Sweep.Advance())
    return 0;
  for (;;) {
    const std::uint32_t From = Sweep.XKey();
    const std::uint32_t Covered = Sweep.Covering().CoveredLength();
    if (!Sweep.Advance())
      return Area;
    // Whole: the covered length and the width are each below 2^32, and the strips add up to at
    // most the plane's area, below 2^64.
    Area += static_cast<std::uint64_t>(Covered) * (Sweep.XKey() - From);
  }
}

std::uint64_t UnionArea(AreaTables &Tables, std::int32_t Rectangles) {
  RankCorners(Tables, Rectangles);
  return SweepUnionArea(Tables, Rectangles);
}
