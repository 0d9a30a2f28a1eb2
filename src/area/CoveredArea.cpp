// The covered-cell sum, a band of 64 rows at a time. A rectangle reaches a band either over the
// band's whole height, and then only its columns matter, or with an edge inside the band, which
// happens in at most two bands per rectangle. The first kind is kept in the rows of aligned
// blocks of bands: each rectangle goes to the few blocks that make up the bands it spans, and
// each block's rectangles merge into runs once; a band's full-height row is what the blocks on
// its way to the root cover. The second kind marks the band's own rows. A band's area is then
// the full-height row's heights times the band's width, plus, row by row, the heights of the
// row's own flags outside the full-height row times the row's width. Columns are summed a word
// at a time from the ends of their runs: the heights of a run's columns telescope to two entries
// of the y list. Two cheaper ways serve the shapes where reading the flags back costs most: a
// band that nothing covers from top to bottom has each row summed from its merged runs as they
// are marked, and a band of narrow edge parts has its rows summed from a count per column of
// the parts over it, without reading a flag.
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

// Sets columns Low..High of a row of bits; nothing when High < Low.
void SetColumns(std::uint64_t *Row, std::int32_t Low, std::int32_t High) {
  for (std::int32_t Word = Low / 64; Low <= High && Word <= High / 64; ++Word)
    Row[Word] |= RangeInWord(Word, Low, High);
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

// A stable counting sort of what ForEach hands out, each item with a key 0..Keys-1:
// Place(Position, Item) puts each item where it goes. Starts, when given, receives where each
// key's items begin, Starts[Keys] their total. Tally is working storage of Keys entries.
template <typename ForEachItem, typename PlaceItem>
void CountingSort(std::int32_t Keys, std::int32_t *Tally, std::int32_t *Starts, ForEachItem ForEach,
                  PlaceItem Place) {
  std::fill(Tally, Tally + Keys, 0);
  ForEach([&](std::int32_t Key, auto) { ++Tally[Key]; });
  std::int32_t Start = 0;
  for (std::int32_t Key = 0; Key < Keys; ++Key) {
    const std::int32_t Here = Tally[Key];
    Tally[Key] = Start;
    if (Starts != nullptr)
      Starts[Key] = Start;
    Start += Here;
  }
  if (Starts != nullptr)
    Starts[Keys] = Start;
  ForEach([&](std::int32_t Key, auto Item) { Place(Tally[Key]++, Item); });
}

} // namespace

BandSweep::BandSweep(const SpanTable &Spans, std::int32_t Count, const DistinctTables &Lists,
                     BandSchedule &Schedule, BandGrid &Covered, MarkingPath Path, SummingPath Sum)
    : Spans(Spans), Count(Count), X(&Lists.X[1]), Y(&Lists.Y[1]),
      Rows(std::max(Lists.XCount - 1, 0)), Columns(std::max(Lists.YCount - 1, 0)),
      Bands((Rows + BandHeight - 1) / BandHeight),
      Depth(static_cast<std::int32_t>(
          std::bit_width(static_cast<std::uint32_t>(std::max(Bands, 1) - 1)))),
      Leaves(1 << Depth), Schedule(Schedule), Covered(Covered), Path(Path), Sum(Sum) {
  assert(0 <= Count && Count <= MaxSpans);
  assert(0 <= Lists.XCount && Lists.XCount <= MaxPoints && 0 <= Lists.YCount &&
         Lists.YCount <= MaxPoints);
  Covered.Lay(Columns);
  OrderByFirstColumn();
  ScheduleByBand();
  ScheduleByBlock();
  MergeBlocks();
}

BandSweep::~BandSweep() {
  const std::int32_t Words = Covered.Stride;
  std::fill_n(Covered.Path, std::ptrdiff_t{Depth + 1} * Words, 0);
  std::fill(Covered.FullHeight, Covered.FullHeight + Words, 0);
  std::fill(Covered.FullHeightOfWord, Covered.FullHeightOfWord + Words, 0);
  std::fill(Covered.FullWords, Covered.FullWords + RowWordGroups, 0);
  Covered.Stride = 0;
}

bool BandSweep::CoversNothing(const CellSpan &Span) {
  return Span.LowX >= Span.HighX || Span.LowY >= Span.HighY;
}

// A rectangle reaches the bands of its edges without covering them from top to bottom unless
// its edge lies on the band's own edge. Each such band gets the rectangle's part of it, once if
// both edges share the band, in order of first column: a counting sort by band, counted in
// Tally first.
void BandSweep::ScheduleByBand() {
  struct EdgePart {
    std::int32_t Band;
    const CellSpan *Span;
  };
  auto ForEachEdgeBand = [&](auto Take) {
    for (std::int32_t Place = 0; Place < Scheduled; ++Place) {
      const CellSpan &Span = Spans[Schedule.ByFirstColumn[Place]];
      assert(1 <= Span.LowX && Span.HighX <= Rows + 1 && 1 <= Span.LowY &&
             Span.HighY <= Columns + 1);
      const FullBands Full = FullBandsOf(Span);
      const std::int32_t Low = Span.FirstRow() / BandHeight, High = Span.LastRow() / BandHeight;
      const bool LowPartly = Low < Full.FirstFull;
      const bool HighPartly = High > Full.LastFull;
      if (LowPartly)
        Take(Low, EdgePart{Low, &Span});
      if (HighPartly && !(High == Low && LowPartly))
        Take(High, EdgePart{High, &Span});
    }
  };
  CountingSort(Bands, Schedule.Tally, Schedule.BandStart, ForEachEdgeBand,
               [&](std::int32_t Position, EdgePart Part) {
                 const std::int32_t First = FirstRow(Part.Band);
                 Schedule.AtBand[Position] = {std::max(Part.Span->FirstRow(), First) - First,
                                              std::min(Part.Span->LastRow(), LastRow(Part.Band)) -
                                                  First,
                                              Part.Span->FirstColumn(), Part.Span->LastColumn()};
               });
}

// A counting sort by first column, so that each block's rectangles come in that order and merge
// into runs as they come.
void BandSweep::OrderByFirstColumn() {
  Scheduled = 0;
  for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle)
    Scheduled += CoversNothing(Spans[Rectangle]) ? 0 : 1;
  CountingSort(
      Columns, Schedule.Tally, nullptr,
      [&](auto Take) {
        for (std::int32_t Rectangle = 1; Rectangle <= Count; ++Rectangle)
          if (!CoversNothing(Spans[Rectangle]))
            Take(Spans[Rectangle].FirstColumn(), Rectangle);
      },
      [&](std::int32_t Position, std::int32_t Rectangle) {
        Schedule.ByFirstColumn[Position] = Rectangle;
      });
}

// The bands First..Last as the fewest aligned blocks, at most two of each size, bottom up.
template <typename TakeBlock>
void BandSweep::ForEachBlock(std::int32_t First, std::int32_t Last, TakeBlock Take) const {
  for (std::int32_t Low = Leaves + First, High = Leaves + Last + 1; Low < High;
       Low /= 2, High /= 2) {
    if (Low % 2 == 1)
      Take(Low++);
    if (High % 2 == 1)
      Take(--High);
  }
}

// Each rectangle's columns go to the blocks that make up the bands it spans from top to bottom,
// in order of first column: a counting sort by block.
void BandSweep::ScheduleByBlock() {
  auto ForEachSpannedBlock = [&](auto Take) {
    for (std::int32_t Place = 0; Place < Scheduled; ++Place) {
      const CellSpan &Span = Spans[Schedule.ByFirstColumn[Place]];
      const FullBands Full = FullBandsOf(Span);
      if (Full.FirstFull <= Full.LastFull)
        ForEachBlock(Full.FirstFull, Full.LastFull,
                     [&](std::int32_t Block) { Take(Block, &Span); });
    }
  };
  CountingSort(2 * Leaves, Schedule.Tally, Schedule.BlockStart, ForEachSpannedBlock,
               [&](std::int32_t Position, const CellSpan *Span) {
                 Schedule.Runs[Position] = {static_cast<std::int16_t>(Span->FirstColumn()),
                                            static_cast<std::int16_t>(Span->LastColumn())};
               });
}

// Each block's columns, taken in order of their first columns, merge into runs in place: a
// column that many rectangles cover is in one run, not in one for each of them, and a block costs
// its runs, not a row of bits that would mostly be zeros.
void BandSweep::MergeBlocks() {
  for (std::int32_t Block = 0; Block < 2 * Leaves; ++Block) {
    std::int32_t Kept = Schedule.BlockStart[Block];
    for (std::int32_t Index = Kept; Index < Schedule.BlockStart[Block + 1]; ++Index) {
      const BandSchedule::ColumnRun Next = Schedule.Runs[Index];
      if (Kept > Schedule.BlockStart[Block] && Next.Low <= Schedule.Runs[Kept - 1].High + 1)
        Schedule.Runs[Kept - 1].High = std::max(Schedule.Runs[Kept - 1].High, Next.High);
      else
        Schedule.Runs[Kept++] = Next;
    }
    Schedule.RunEnd[Block] = Kept;
  }
}

std::int32_t BandSweep::LastRow(std::int32_t Band) const {
  return std::min(Band * BandHeight + BandHeight - 1, Rows - 1);
}

BandSweep::FullBands BandSweep::FullBandsOf(const CellSpan &Span) const {
  const std::int32_t First = Span.FirstRow(), Last = Span.LastRow();
  const std::int32_t FirstBand = First / BandHeight, LastBand = Last / BandHeight;
  return {First == FirstRow(FirstBand) ? FirstBand : FirstBand + 1,
          Last == LastRow(LastBand) ? LastBand : LastBand - 1};
}

// The parts of the band that its rectangles cover, each marked on its own where that is cheap,
// or else merged row by row into runs, as the blocks' rectangles are: each cell is then set once
// however many parts cover it, and a band costs at most a pass over its rows, however many
// edges fall inside it.
void BandSweep::MarkBand(std::int32_t Band) {
  assert(0 <= Band && Band < Bands);
  BuildFullHeight(Band);
  const BandSchedule::BandPart *Parts = Schedule.AtBand + Schedule.BandStart[Band];
  const std::int32_t PartCount = Schedule.BandStart[Band + 1] - Schedule.BandStart[Band];
  const std::int32_t BandRows = LastRow(Band) - FirstRow(Band) + 1;
  // Both choices weigh the same costs: one pass over the parts for the two.
  const PartCosts Costs = CostsOf(Parts, PartCount);
  if (MarkPartByPart(Costs, PartCount, BandRows)) {
    for (std::int32_t Index = 0; Index < PartCount; ++Index)
      MarkColumns(Parts[Index].Top, Parts[Index].Bottom, Parts[Index].LowColumn,
                  Parts[Index].HighColumn);
  } else {
    MarkRowByRow(Parts, PartCount, BandRows);
  }
  if (RowsSummed == 0 && SumByColumns(Costs))
    SumColumns(Parts, PartCount, BandRows);
}

// Each row's parts merged into runs as they come in order of first column, each run marked once.
// A row's runs are all its own cells, and their heights telescope: the row is summed here, from
// its runs less what the full-height row holds of them, and SumBand only clears it.
void BandSweep::MarkRowByRow(const BandSchedule::BandPart *Parts, std::int32_t PartCount,
                             std::int32_t BandRows) {
  const bool SumRuns = SumsRuns();
  if (SumRuns && FullHeightWordsSet != 0) {
    FullHeightBefore[0] = 0;
    for (std::int32_t Word = 0; Word < Covered.Stride; ++Word)
      FullHeightBefore[Word + 1] = FullHeightBefore[Word] + Covered.FullHeightOfWord[Word];
  }
  for (std::int32_t Row = 0; Row < BandRows; ++Row) {
    std::int32_t RunLow = 0, RunHigh = -1;
    std::uint32_t Heights = 0;
    auto TakeRun = [&] {
      if (RunHigh < RunLow)
        return;
      MarkColumns(Row, Row, RunLow, RunHigh);
      if (SumRuns)
        Heights += YAt(RunHigh + 1) - YAt(RunLow) - FullHeightIn(RunLow, RunHigh);
    };
    for (std::int32_t Index = 0; Index < PartCount; ++Index) {
      const BandSchedule::BandPart &Part = Parts[Index];
      if (Row < Part.Top || Row > Part.Bottom)
        continue;
      if (Part.LowColumn > RunHigh + 1) {
        TakeRun();
        RunLow = Part.LowColumn;
        RunHigh = Part.HighColumn;
      } else {
        RunHigh = std::max(RunHigh, Part.HighColumn);
      }
    }
    TakeRun();
    if (SumRuns) {
      RowHeights[Row] = Heights;
      RowsSummed |= std::uint64_t{1} << Row;
    }
  }
}

// What the band's parts cost marked one by one: each part's rows times its words. Summed by
// their columns, they cost each part's width twice.
BandSweep::PartCosts BandSweep::CostsOf(const BandSchedule::BandPart *Parts,
                                        std::int32_t PartCount) {
  PartCosts Costs{0, 0};
  for (std::int32_t Index = 0; Index < PartCount; ++Index) {
    const BandSchedule::BandPart &Part = Parts[Index];
    Costs.OneByOne +=
        std::int64_t{Part.Bottom - Part.Top + 1} * (Part.HighColumn / 64 - Part.LowColumn / 64 + 1);
    Costs.ByColumns += std::int64_t{2} * (Part.HighColumn - Part.LowColumn + 1);
  }
  return Costs;
}

// By words, each word a part marks is read back and summed in each of its rows.
bool BandSweep::SumByColumns(const PartCosts &Costs) const {
  if (Sum != SummingPath::Cheaper)
    return Sum == SummingPath::ByColumns;
  return Costs.ByColumns <= Costs.OneByOne;
}

// The heights of each row's flags outside the full-height row, from the parts alone: rows taken
// top to bottom, a column's count of the parts over it goes up where a part begins and down
// after it ends, and the column's height counts while its count is above zero, unless the
// full-height row has the column. The parts come to their rows by a counting sort.
void BandSweep::SumColumns(const BandSchedule::BandPart *Parts, std::int32_t PartCount,
                           std::int32_t BandRows) {
  std::int32_t EventStart[BandHeight + 2];
  CountingSort(
      BandHeight + 1, Schedule.Tally, EventStart,
      [&](auto Take) {
        for (std::int32_t Index = 0; Index < PartCount; ++Index) {
          Take(Parts[Index].Top, 2 * Index);
          Take(Parts[Index].Bottom + 1, 2 * Index + 1);
        }
      },
      [&](std::int32_t Position, std::int32_t Event) { Schedule.RowEvents[Position] = Event; });
  std::uint32_t Heights = 0;
  // Row BandRows only takes the last parts away, so that every count is zero again.
  for (std::int32_t Row = 0; Row <= BandRows; ++Row) {
    for (std::int32_t At = EventStart[Row]; At < EventStart[Row + 1]; ++At) {
      const BandSchedule::BandPart &Part = Parts[Schedule.RowEvents[At] / 2];
      const bool Ends = Schedule.RowEvents[At] % 2 == 1;
      for (std::int32_t Column = Part.LowColumn; Column <= Part.HighColumn; ++Column) {
        std::uint16_t &Over = Covered.ColumnCover[Column];
        const bool Changes = Ends ? --Over == 0 : Over++ == 0;
        if (!Changes || (Covered.FullHeight[Column / 64] >> (Column % 64) & 1) != 0)
          continue;
        const std::uint32_t Height = YAt(Column + 1) - YAt(Column);
        Heights = Ends ? Heights - Height : Heights + Height;
      }
    }
    if (Row < BandRows) {
      RowHeights[Row] = Heights;
      RowsSummed |= std::uint64_t{1} << Row;
    }
  }
  assert(Heights == 0);
}

// Part by part costs each part's rows times its words; row by row costs a pass over the parts
// and a row's words for every row.
bool BandSweep::MarkPartByPart(const PartCosts &Costs, std::int32_t PartCount,
                               std::int32_t BandRows) const {
  if (Path != MarkingPath::Cheaper)
    return Path == MarkingPath::PartByPart;
  // Narrow parts are summed by their columns; merged row by row, each would be marked again in
  // every one of its rows.
  if (Sum == SummingPath::Cheaper && Costs.ByColumns <= Costs.OneByOne)
    return true;
  // Row by row, a row summed from its runs spares the second pass over every word marked.
  if (SumsRuns())
    return 2 * Costs.OneByOne <= std::int64_t{BandRows} * PartCount;
  return Costs.OneByOne <= std::int64_t{BandRows} * (PartCount + Covered.Stride);
}

// The band's full-height row: what the blocks on its way to the root cover. Only the part of
// the way below where it leaves the previous band's is worked out again, and only the words
// that change have their heights worked out again, from the columns they gain and lose.
void BandSweep::BuildFullHeight(std::int32_t Band) {
  const std::int32_t Words = Covered.Stride;
  const std::int32_t Leaf = Leaves + Band;
  // Band 0 shares nothing with a band before it: its leaf, a power of two, gives level 0.
  const std::int32_t Shared = Depth - std::countr_zero(static_cast<std::uint32_t>(Leaf));
  for (std::int32_t Level = Shared; Level <= Depth; ++Level) {
    std::uint64_t *Way = Covered.PathRow(Level);
    if (Level > 0)
      std::copy_n(Covered.PathRow(Level - 1), Words, Way);
    else
      std::fill_n(Way, Words, 0);
    const std::int32_t Block = Leaf >> (Depth - Level);
    for (std::int32_t Run = Schedule.BlockStart[Block]; Run < Schedule.RunEnd[Block]; ++Run)
      SetColumns(Way, Schedule.Runs[Run].Low, Schedule.Runs[Run].High);
  }
  const std::uint64_t *Now = Covered.PathRow(Depth);
  for (std::int32_t Word = 0; Word < Words; ++Word) {
    const std::uint64_t Before = Covered.FullHeight[Word];
    if (Now[Word] == Before)
      continue;
    // Wraps modulo 2^32 on purpose, like every sum of heights here.
    const std::uint32_t Change =
        HeightsOf(Word, Now[Word] & ~Before) - HeightsOf(Word, Before & ~Now[Word]);
    Covered.FullHeightOfWord[Word] += Change;
    FullHeightHeights += Change;
    FullHeightWordsSet += (Now[Word] != 0 ? 1 : 0) - (Before != 0 ? 1 : 0);
    Covered.FullHeight[Word] = Now[Word];
    const std::uint64_t Bit = std::uint64_t{1} << (Word % 64);
    FullWordCount -= (Covered.FullWords[Word / 64] & Bit) != 0 ? 1 : 0;
    if (Now[Word] == RangeInWord(Word, 0, Columns - 1)) {
      Covered.FullWords[Word / 64] |= Bit;
      ++FullWordCount;
    } else {
      Covered.FullWords[Word / 64] &= ~Bit;
    }
  }
}

// Rows Top..Bottom of the band by columns Low..High, 0-based; nothing when High < Low. Words
// the full-height row already fills are left alone: their cells are flagged there.
void BandSweep::MarkColumns(std::int32_t Top, std::int32_t Bottom, std::int32_t Low,
                            std::int32_t High) {
  assert(0 <= Top && Top <= Bottom && Bottom < BandHeight && High < Columns);
  if (High < Low)
    return;
  const std::int32_t LowWord = Low / 64, HighWord = High / 64;
  for (std::int32_t Group = LowWord / 64; Group <= HighWord / 64; ++Group) {
    const std::uint64_t Open = RangeInWord(Group, LowWord, HighWord) & ~Covered.FullWords[Group];
    if (Open == 0)
      continue;
    const std::int32_t FirstWord = std::max(LowWord, Group * 64);
    const std::int32_t LastWord = std::min(HighWord, Group * 64 + 63);
    // No word of the group's range filled already: its inner words are filled outright, as a
    // plain store the compiler can widen, and only the two end words need a mask.
    if (Open == RangeInWord(Group, LowWord, HighWord)) {
      const std::uint64_t FirstBits = RangeInWord(FirstWord, Low, High);
      const std::uint64_t LastBits = RangeInWord(LastWord, Low, High);
      std::uint64_t *Cells = Covered.BandRow(Top);
      // A narrow part, one word wide, is the common case of many thin rectangles.
      if (LastWord == FirstWord) {
        for (std::int32_t Row = Top; Row <= Bottom; ++Row, Cells += Covered.Stride) {
          Covered.RowWordsUsed[Row][Group] |= Open;
          Cells[FirstWord] |= FirstBits;
        }
        continue;
      }
      for (std::int32_t Row = Top; Row <= Bottom; ++Row, Cells += Covered.Stride) {
        Covered.RowWordsUsed[Row][Group] |= Open;
        Cells[FirstWord] |= FirstBits;
        std::fill(Cells + FirstWord + 1, Cells + LastWord, ~std::uint64_t{0});
        Cells[LastWord] |= LastBits;
      }
      continue;
    }
    for (std::int32_t Row = Top; Row <= Bottom; ++Row) {
      Covered.RowWordsUsed[Row][Group] |= Open;
      for (std::uint64_t Bits = Open; Bits != 0; Bits &= Bits - 1) {
        const std::int32_t Word = Group * 64 + std::countr_zero(Bits);
        Covered.BandRow(Row)[Word] |= RangeInWord(Word, Low, High);
      }
    }
  }
}

bool BandSweep::IsFlagged(std::int32_t RowInBand, std::int32_t Column) const {
  assert(0 <= RowInBand && RowInBand < BandHeight && 0 <= Column && Column < Columns);
  const std::uint64_t Bit = std::uint64_t{1} << (Column % 64);
  return ((Covered.BandRow(RowInBand)[Column / 64] | Covered.FullHeight[Column / 64]) & Bit) != 0;
}

// The heights of the columns set in word Word, modulo 2^32: for each run, the y value after its
// last column less the y value at its first.
std::uint32_t BandSweep::HeightsOf(std::int32_t Word, std::uint64_t Bits) const {
  const std::int32_t First = Word * 64;
  std::uint32_t Heights = 0;
  for (std::uint64_t Ends = RunEnds(Bits); Ends != 0; Ends &= Ends - 1)
    Heights += YAt(First + std::countr_zero(Ends) + 1);
  for (std::uint64_t Starts = RunStarts(Bits); Starts != 0; Starts &= Starts - 1)
    Heights -= YAt(First + std::countr_zero(Starts));
  return Heights;
}

// The heights of the full-height row's columns among Low..High, 0 <= Low <= High < Columns:
// the end words' own, and the whole words' between them from the running total.
std::uint32_t BandSweep::FullHeightIn(std::int32_t Low, std::int32_t High) const {
  if (FullHeightWordsSet == 0)
    return 0;
  const std::int32_t LowWord = Low / 64, HighWord = High / 64;
  const std::uint32_t LowHeights =
      HeightsOf(LowWord, Covered.FullHeight[LowWord] & RangeInWord(LowWord, Low, High));
  if (LowWord == HighWord)
    return LowHeights;
  return LowHeights + (FullHeightBefore[HighWord] - FullHeightBefore[LowWord + 1]) +
         HeightsOf(HighWord, Covered.FullHeight[HighWord] & RangeInWord(HighWord, Low, High));
}

// The heights of New, flags of a row outside the full-height row. Summed as they stand, or as
// the whole word with the full-height row less the full-height row alone, whichever has fewer
// runs: a row that fills what the full-height row leaves open between its own columns would
// otherwise cost a run per column.
std::uint32_t BandSweep::HeightsOfNew(std::int32_t Word, std::uint64_t New) const {
  const std::int32_t First = Word * 64;
  const std::uint64_t Starts = RunStarts(New);
  if ((Starts & (Starts - 1)) == 0)
    return YAt(First + 64 - std::countl_zero(New)) - YAt(First + std::countr_zero(New));
  const std::uint64_t Whole = New | Covered.FullHeight[Word];
  // A row that fills its word with the full-height row: the word's heights telescope.
  if (Whole == RangeInWord(Word, 0, Columns - 1))
    return YAt(First + std::min(Columns - First, 64)) - YAt(First) - Covered.FullHeightOfWord[Word];
  if (CountBits(Starts) <= CountBits(RunStarts(Whole)))
    return HeightsOf(Word, New);
  return HeightsOf(Word, Whole) - Covered.FullHeightOfWord[Word];
}

std::uint32_t BandSweep::SumBand(std::int32_t Band) {
  assert(0 <= Band && Band < Bands);
  const std::int32_t First = FirstRow(Band), Last = LastRow(Band);
  // Wraps modulo 2^32 on purpose, like every product and sum here: the result keeps the low 32
  // bits, and each step is exact modulo 2^32.
  std::uint32_t Area = (XAt(Last + 1) - XAt(First)) * FullHeightHeights;
  for (std::int32_t Row = 0; Row <= Last - First; ++Row) {
    const bool Summed = (RowsSummed >> Row & 1) != 0;
    std::uint32_t Heights = Summed ? RowHeights[Row] : 0;
    for (std::int32_t Group = 0; Group < RowWordGroups; ++Group) {
      std::uint64_t Used = Covered.RowWordsUsed[Row][Group];
      if (Used == 0)
        continue;
      Covered.RowWordsUsed[Row][Group] = 0;
      if (Summed) {
        ClearRowWords(Row, Group, Used);
        continue;
      }
      for (; Used != 0; Used &= Used - 1) {
        const std::int32_t Word = Group * 64 + std::countr_zero(Used);
        const std::uint64_t New = Covered.BandRow(Row)[Word] & ~Covered.FullHeight[Word];
        Covered.BandRow(Row)[Word] = 0;
        if (New != 0)
          Heights += HeightsOfNew(Word, New);
      }
    }
    Area += (XAt(First + Row + 1) - XAt(First + Row)) * Heights;
  }
  RowsSummed = 0;
  return Area;
}

// Clears the used words of a summed row's group: one fill where they lie side by side, as in a
// row of long runs, else one by one, as in a row of scattered narrow parts.
void BandSweep::ClearRowWords(std::int32_t Row, std::int32_t Group, std::uint64_t Used) {
  std::uint64_t *Cells = Covered.BandRow(Row) + std::ptrdiff_t{Group} * 64;
  const std::int32_t First = std::countr_zero(Used);
  const std::uint64_t FromFirst = Used >> First;
  if ((FromFirst & (FromFirst + 1)) == 0) {
    std::fill(Cells + First, Cells + 64 - std::countl_zero(Used), 0);
    return;
  }
  for (; Used != 0; Used &= Used - 1)
    Cells[std::countr_zero(Used)] = 0;
}

std::uint32_t SumCoveredCells(const SpanTable &Spans, std::int32_t Count,
                              const DistinctTables &Lists, BandSchedule &Schedule,
                              BandGrid &Covered) {
  BandSweep Sweep(Spans, Count, Lists, Schedule, Covered);
  std::uint32_t Area = 0;
  for (std::int32_t Band = 0; Band < Sweep.BandCount(); ++Band) {
    Sweep.MarkBand(Band);
    Area += Sweep.SumBand(Band);
  }
  return Area;
}
