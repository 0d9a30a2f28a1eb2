// The covered-cell sum, a band of 64 rows at a time. A rectangle reaches a band either over the
// band's whole height, and then only its columns matter, or with an edge inside the band, which
// happens in at most two bands per rectangle. The first kind is kept once per band in the
// full-height row, merged in order of the rectangles' first columns; the second kind marks its
// own rows. A band's area is then the full-height row's heights times the band's width, plus,
// row by row, the heights of the row's own flags outside the full-height row times the row's
// width. Columns are summed a word at a time from the ends of their runs: the heights of the
// columns of a run telescope to two entries of the y list.
#include "area/CoveredArea.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

std::uint64_t BitsFrom(std::int32_t Bit) { return ~std::uint64_t{0} << Bit; }
std::uint64_t BitsUpTo(std::int32_t Bit) { return ~std::uint64_t{0} >> (63 - Bit); }

// The bits of word Word that stand for Low..High, counting 64 to a word: the columns of a row,
// or the words of a group.
std::uint64_t RangeInWord(std::int32_t Word, std::int32_t Low, std::int32_t High) {
  std::uint64_t Bits = ~std::uint64_t{0};
  if (Low > Word * 64)
    Bits &= BitsFrom(Low - Word * 64);
  if (High < Word * 64 + 63)
    Bits &= BitsUpTo(High - Word * 64);
  return Bits;
}

// Without a population count instruction in the baseline instruction set, std::popcount is a
// library call; this is the same count in a dozen inline operations.
std::int32_t CountBits(std::uint64_t Bits) {
  Bits -= Bits >> 1 & 0x5555555555555555u;
  Bits = (Bits & 0x3333333333333333u) + (Bits >> 2 & 0x3333333333333333u);
  Bits = (Bits + (Bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::int32_t>(Bits * 0x0101010101010101u >> 56);
}

// The first column of each run of set bits, and the last.
std::uint64_t RunStarts(std::uint64_t Bits) { return Bits & ~(Bits << 1); }
std::uint64_t RunEnds(std::uint64_t Bits) { return Bits & ~(Bits >> 1); }

} // namespace

BandSweep::BandSweep(const SpanTable &Spans, std::int32_t Count, const DistinctTables &Lists,
                     BandSchedule &Schedule, BandGrid &Covered)
    : Spans(Spans), Count(Count), X(&Lists.X[1]), Y(&Lists.Y[1]),
      Rows(std::max(Lists.XCount - 1, 0)), Columns(std::max(Lists.YCount - 1, 0)),
      Words((Columns + 63) / 64), Bands((Rows + BandHeight - 1) / BandHeight), Schedule(Schedule),
      Covered(Covered) {
  assert(0 <= Count && Count <= MaxRectangles);
  assert(0 <= Lists.XCount && Lists.XCount <= MaxPoints && 0 <= Lists.YCount && Lists.YCount <= MaxPoints);
  ScheduleByBand();
  OrderByFirstColumn();
  std::fill(Schedule.Spanning, Schedule.Spanning + (Scheduled + 63) / 64, 0);
}

bool BandSweep::CoversNothing(const CellSpan &Span) {
  return Span.LowX >= Span.HighX || Span.LowY >= Span.HighY;
}

// Each rectangle goes to the bands of its two edges, once if they share one: a counting sort by
// band, counted in Tally first.
void BandSweep::ScheduleByBand() {
  std::int32_t *Tally = Schedule.Tally;
  std::fill(Tally, Tally + Bands + 1, 0);
  Scheduled = 0;
  auto ForEachEdgeBand = [&](auto Take) {
    for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle) {
      const CellSpan &Span = Spans[Rectangle];
      if (CoversNothing(Span))
        continue;
      assert(1 <= Span.LowX && Span.HighX <= Rows + 1 && 1 <= Span.LowY && Span.HighY <= Columns + 1);
      const std::int32_t Low = (Span.LowX - 1) / BandHeight, High = (Span.HighX - 2) / BandHeight;
      Take(Low, Rectangle);
      if (High != Low)
        Take(High, Rectangle);
    }
  };
  ForEachEdgeBand([&](std::int32_t Band, std::int32_t) { ++Tally[Band]; });
  std::int32_t Start = 0;
  for (std::int32_t Band = 0; Band <= Bands; ++Band) {
    Schedule.BandStart[Band] = Start;
    Start += Tally[Band];
    Tally[Band] = 0;
  }
  ForEachEdgeBand([&](std::int32_t Band, std::int32_t Rectangle) {
    Schedule.AtBand[Schedule.BandStart[Band] + Tally[Band]++] = Rectangle;
  });
}

// A counting sort by first column, so that the full-height row is built run after run.
void BandSweep::OrderByFirstColumn() {
  std::int32_t *Tally = Schedule.Tally;
  std::fill(Tally, Tally + Columns + 1, 0);
  for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle)
    if (!CoversNothing(Spans[Rectangle]))
      ++Tally[Spans[Rectangle].LowY - 1];
  for (std::int32_t Column = 0, Start = 0; Column <= Columns; ++Column) {
    const std::int32_t Here = Tally[Column];
    Tally[Column] = Start;
    Start += Here;
  }
  for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle) {
    const CellSpan &Span = Spans[Rectangle];
    if (CoversNothing(Span))
      continue;
    const std::int32_t Place = Tally[Span.LowY - 1]++;
    Schedule.ColumnsByLow[Place] = {Span.LowY - 1, Span.HighY - 2};
    Schedule.PlaceByLowY[Rectangle - 1] = Place;
    ++Scheduled;
  }
}

std::int32_t BandSweep::LastRow(std::int32_t Band) const {
  return std::min(Band * BandHeight + BandHeight - 1, Rows - 1);
}

BandSweep::FullBands BandSweep::FullBandsOf(const CellSpan &Span) const {
  const std::int32_t First = Span.LowX - 1, Last = Span.HighX - 2;
  const std::int32_t FirstBand = First / BandHeight, LastBand = Last / BandHeight;
  return {First == FirstRow(FirstBand) ? FirstBand : FirstBand + 1,
          Last == LastRow(LastBand) ? LastBand : LastBand - 1};
}

void BandSweep::SetSpanning(std::int32_t Rectangle, bool On) {
  const std::int32_t Place = Schedule.PlaceByLowY[Rectangle - 1];
  const std::uint64_t Bit = std::uint64_t{1} << (Place % 64);
  if (On)
    Schedule.Spanning[Place / 64] |= Bit;
  else
    Schedule.Spanning[Place / 64] &= ~Bit;
}

void BandSweep::MarkBand(std::int32_t Band) {
  assert(0 <= Band && Band < Bands);
  const std::int32_t First = FirstRow(Band), Last = LastRow(Band);
  const std::int32_t *Edges = Schedule.AtBand + Schedule.BandStart[Band];
  const std::int32_t EdgeCount = Schedule.BandStart[Band + 1] - Schedule.BandStart[Band];
  // Whatever starts spanning the band's whole height here joins the full-height row, whatever
  // stopped at the band before leaves it.
  for (std::int32_t Index = 0; Index < EdgeCount; ++Index) {
    const FullBands Full = FullBandsOf(Spans[Edges[Index]]);
    if (Full.FirstFull <= Full.LastFull && (Band == Full.FirstFull || Band == Full.LastFull + 1))
      SetSpanning(Edges[Index], Band == Full.FirstFull);
  }
  BuildFullHeight();
  for (std::int32_t Index = 0; Index < EdgeCount; ++Index) {
    const CellSpan &Span = Spans[Edges[Index]];
    const FullBands Full = FullBandsOf(Span);
    if (Band < Full.FirstFull || Band > Full.LastFull)
      MarkRectangle(std::max(Span.LowX - 1, First) - First, std::min(Span.HighX - 2, Last) - First,
                    Span.LowY - 1, Span.HighY - 2);
    // Spanning from the next band on, or no more after this one.
    if (Full.FirstFull <= Full.LastFull && (Band + 1 == Full.FirstFull || Band == Full.LastFull))
      SetSpanning(Edges[Index], Band + 1 == Full.FirstFull);
  }
}

// The full-height row from the rectangles spanning the band, taken in order of their first
// columns so that overlapping ones merge into one run before any bit is set: a column that many
// rectangles cover is set once, not once for each of them.
void BandSweep::BuildFullHeight() {
  std::fill(Covered.FullHeight, Covered.FullHeight + Words, 0);
  std::fill(Covered.FullHeightOfWord, Covered.FullHeightOfWord + Words, 0);
  const auto *Values = reinterpret_cast<const std::uint32_t *>(Y);
  // The heights of a run's columns telescope, in each word it reaches and in the whole row.
  auto SetColumns = [&](std::int32_t Low, std::int32_t High) {
    const std::uint32_t Heights = Values[High + 1] - Values[Low];
    FullHeightHeights += Heights;
    const std::int32_t LowWord = Low / 64, HighWord = High / 64;
    if (LowWord == HighWord) {
      Covered.FullHeight[LowWord] |= RangeInWord(LowWord, Low, High);
      Covered.FullHeightOfWord[LowWord] += Heights;
      return;
    }
    for (std::int32_t Word = LowWord; Word <= HighWord; ++Word) {
      Covered.FullHeight[Word] |= RangeInWord(Word, Low, High);
      Covered.FullHeightOfWord[Word] +=
          Values[std::min(High, Word * 64 + 63) + 1] - Values[std::max(Low, Word * 64)];
    }
  };
  FullHeightHeights = 0;
  std::int32_t RunLow = 0, RunHigh = -2;
  for (std::int32_t Word = 0; Word < (Scheduled + 63) / 64; ++Word)
    for (std::uint64_t Bits = Schedule.Spanning[Word]; Bits != 0; Bits &= Bits - 1) {
      const BandSchedule::ColumnRange Range = Schedule.ColumnsByLow[Word * 64 + std::countr_zero(Bits)];
      if (Range.Low > RunHigh + 1) {
        if (RunHigh >= RunLow)
          SetColumns(RunLow, RunHigh);
        RunLow = Range.Low;
        RunHigh = Range.High;
      } else {
        RunHigh = std::max(RunHigh, Range.High);
      }
    }
  if (RunHigh >= RunLow)
    SetColumns(RunLow, RunHigh);

  std::fill(Covered.FullWords, Covered.FullWords + RowWordGroups, 0);
  for (std::int32_t Word = 0; Word < Words; ++Word)
    if (Covered.FullHeight[Word] == RangeInWord(Word, 0, Columns - 1))
      Covered.FullWords[Word / 64] |= std::uint64_t{1} << (Word % 64);
}

// Rows FirstRowInBand..LastRowInBand of the band by columns LowColumn..HighColumn, 0-based. Words
// the full-height row already fills are left alone: their cells are flagged there.
void BandSweep::MarkRectangle(std::int32_t FirstRowInBand, std::int32_t LastRowInBand,
                              std::int32_t LowColumn, std::int32_t HighColumn) {
  assert(0 <= FirstRowInBand && FirstRowInBand <= LastRowInBand && LastRowInBand < BandHeight);
  assert(0 <= LowColumn && LowColumn <= HighColumn && HighColumn < Columns);
  const std::int32_t LowWord = LowColumn / 64, HighWord = HighColumn / 64;
  for (std::int32_t Group = LowWord / 64; Group <= HighWord / 64; ++Group) {
    const std::uint64_t Open = RangeInWord(Group, LowWord, HighWord) & ~Covered.FullWords[Group];
    if (Open == 0)
      continue;
    for (std::int32_t Row = FirstRowInBand; Row <= LastRowInBand; ++Row) {
      Covered.RowWordsUsed[Row][Group] |= Open;
      for (std::uint64_t Bits = Open; Bits != 0; Bits &= Bits - 1) {
        const std::int32_t Word = Group * 64 + std::countr_zero(Bits);
        Covered.Rows[Row][Word] |= RangeInWord(Word, LowColumn, HighColumn);
      }
    }
  }
}

bool BandSweep::IsFlagged(std::int32_t RowInBand, std::int32_t Column) const {
  assert(0 <= RowInBand && RowInBand < BandHeight && 0 <= Column && Column < Columns);
  const std::uint64_t Bit = std::uint64_t{1} << (Column % 64);
  return ((Covered.Rows[RowInBand][Column / 64] | Covered.FullHeight[Column / 64]) & Bit) != 0;
}

// The heights of the columns set in word Word, modulo 2^32: for each run, the y value after its
// last column less the y value at its first.
std::uint32_t BandSweep::HeightsOf(std::int32_t Word, std::uint64_t Bits) const {
  const auto *Values = reinterpret_cast<const std::uint32_t *>(Y) + Word * 64;
  std::uint32_t Heights = 0;
  for (std::uint64_t Ends = RunEnds(Bits); Ends != 0; Ends &= Ends - 1)
    Heights += Values[std::countr_zero(Ends) + 1];
  for (std::uint64_t Starts = RunStarts(Bits); Starts != 0; Starts &= Starts - 1)
    Heights -= Values[std::countr_zero(Starts)];
  return Heights;
}

// The heights of New, flags of a row outside the full-height row. Summed as they stand, or as
// the whole word with the full-height row less the full-height row alone, whichever has fewer
// runs: a row that fills what the full-height row leaves open between its own columns would
// otherwise cost a run per column.
std::uint32_t BandSweep::HeightsOfNew(std::int32_t Word, std::uint64_t New) const {
  const auto *Values = reinterpret_cast<const std::uint32_t *>(Y) + Word * 64;
  const std::uint64_t Starts = RunStarts(New);
  if ((Starts & (Starts - 1)) == 0)
    return Values[64 - std::countl_zero(New)] - Values[std::countr_zero(New)];
  const std::uint64_t Whole = New | Covered.FullHeight[Word];
  // A row that fills its word with the full-height row: the word's heights telescope.
  if (Whole == RangeInWord(Word, 0, Columns - 1))
    return Values[std::min(Columns - Word * 64, 64)] - Values[0] - Covered.FullHeightOfWord[Word];
  if (CountBits(Starts) <= CountBits(RunStarts(Whole)))
    return HeightsOf(Word, New);
  return HeightsOf(Word, Whole) - Covered.FullHeightOfWord[Word];
}

std::uint32_t BandSweep::SumBand(std::int32_t Band) {
  assert(0 <= Band && Band < Bands);
  const std::int32_t First = FirstRow(Band), Last = LastRow(Band);
  const auto *Widths = reinterpret_cast<const std::uint32_t *>(X);
  // Wraps modulo 2^32 on purpose, like every product and sum here: the result keeps the low 32
  // bits, and each step is exact modulo 2^32.
  std::uint32_t Area = (Widths[Last + 1] - Widths[First]) * FullHeightHeights;
  for (std::int32_t Row = 0; Row <= Last - First; ++Row) {
    std::uint32_t Heights = 0;
    for (std::int32_t Group = 0; Group < RowWordGroups; ++Group) {
      std::uint64_t Used = Covered.RowWordsUsed[Row][Group];
      if (Used == 0)
        continue;
      Covered.RowWordsUsed[Row][Group] = 0;
      for (; Used != 0; Used &= Used - 1) {
        const std::int32_t Word = Group * 64 + std::countr_zero(Used);
        const std::uint64_t New = Covered.Rows[Row][Word] & ~Covered.FullHeight[Word];
        Covered.Rows[Row][Word] = 0;
        if (New != 0)
          Heights += HeightsOfNew(Word, New);
      }
    }
    Area += (Widths[First + Row + 1] - Widths[First + Row]) * Heights;
  }
  return Area;
}

std::uint32_t SumCoveredCells(const SpanTable &Spans, std::int32_t Count, const DistinctTables &Lists,
                              BandSchedule &Schedule, BandGrid &Covered) {
  BandSweep Sweep(Spans, Count, Lists, Schedule, Covered);
  std::uint32_t Area = 0;
  for (std::int32_t Band = 0; Band < Sweep.BandCount(); ++Band) {
    Sweep.MarkBand(Band);
    Area += Sweep.SumBand(Band);
  }
  // The full-height row is rebuilt from zero at every band; leave it zero for the next caller.
  std::fill(Covered.FullHeight, Covered.FullHeight + RowWords, 0);
  std::fill(Covered.FullWords, Covered.FullWords + RowWordGroups, 0);
  return Area;
}
