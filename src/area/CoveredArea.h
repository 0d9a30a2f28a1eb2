// The covered-cell sum: every rectangle's cells marked band by band, and the area of each band's
// covered cells added once the band is marked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "area/BandGrid.h"
#include "area/CoordTable.h"

// The distinct lists and their counts.
struct DistinctTables {
  const CoordTable &X;
  std::int32_t XCount;
  const CoordTable &Y;
  std::int32_t YCount;
};

// The area of the cells that at least one of Spans[1..Count] covers, modulo 2^32. Every span
// lies inside the lists (High <= Count on both axes) or is empty. 0 <= Count <= MaxSpans.
// Schedule and Covered are working storage; Covered is zero before and after.
std::uint32_t SumCoveredCells(const SpanTable &Spans, std::int32_t Count,
                              const DistinctTables &Lists, BandSchedule &Schedule,
                              BandGrid &Covered);

// How a band's edge parts are marked: each on its own, or merged row by row into runs so that a
// cell is set once however many parts cover it. Cheaper picks, band by band, the one that its
// estimate says costs less; the others are there so that tests run both on the same shapes.
enum class MarkingPath { Cheaper, PartByPart, RowByRow };

// How the heights of a band's own rows are summed: word by word from the flags; from the merged
// runs as they are marked (when the band is marked row by row, else word by word); or from the
// parts alone, a count per column of the parts over it, row after row. Cheaper picks, band by
// band; the others are there so that tests run each on the same shapes.
enum class SummingPath { Cheaper, ByWords, ByRuns, ByColumns };

// The sum one band at a time, for SumCoveredCells and for tests that look at a band's flags
// between its marking and its sum. Bands are taken in ascending order, each marked and then
// summed before the next.
class BandSweep {
public:
  BandSweep(const SpanTable &Spans, std::int32_t Count, const DistinctTables &Lists,
            BandSchedule &Schedule, BandGrid &Covered, MarkingPath Path = MarkingPath::Cheaper,
            SummingPath Sum = SummingPath::Cheaper);
  // Leaves Covered zero again, for the next sweep on the same storage.
  ~BandSweep();
  BandSweep(const BandSweep &) = delete;
  BandSweep &operator=(const BandSweep &) = delete;

  std::int32_t BandCount() const { return Bands; }
  // Rows First..Last (0-based) of band Band.
  std::int32_t FirstRow(std::int32_t Band) const { return Band * BandHeight; }
  std::int32_t LastRow(std::int32_t Band) const;

  // Sets the flag of every cell of the band that some rectangle covers.
  void MarkBand(std::int32_t Band);
  // Whether cell (first row of the band + RowInBand, Column) is flagged; 0-based.
  bool IsFlagged(std::int32_t RowInBand, std::int32_t Column) const;
  // The area of the band's flagged cells, modulo 2^32; leaves Covered zero.
  std::uint32_t SumBand(std::int32_t Band);

private:
  // The bands over whose whole height a rectangle lies: FirstFull..LastFull, maybe none.
  struct FullBands {
    std::int32_t FirstFull, LastFull;
  };
  static bool CoversNothing(const CellSpan &Span);
  void ScheduleByBand();
  void OrderByFirstColumn();
  void ScheduleByBlock();
  void MergeBlocks();
  template <typename TakeBlock>
  void ForEachBlock(std::int32_t First, std::int32_t Last, TakeBlock Take) const;
  FullBands FullBandsOf(const CellSpan &Span) const;
  void BuildFullHeight(std::int32_t Band);
  struct PartCosts {
    std::int64_t OneByOne, ByColumns;
  };
  static PartCosts CostsOf(const BandSchedule::BandPart *Parts, std::int32_t PartCount);
  bool MarkPartByPart(const PartCosts &Costs, std::int32_t PartCount, std::int32_t BandRows) const;
  void MarkRowByRow(const BandSchedule::BandPart *Parts, std::int32_t PartCount,
                    std::int32_t BandRows);
  bool SumByColumns(const PartCosts &Costs) const;
  void SumColumns(const BandSchedule::BandPart *Parts, std::int32_t PartCount,
                  std::int32_t BandRows);
  inline void ClearRowWords(std::int32_t Row, std::int32_t Group, std::uint64_t Used);
  void MarkColumns(std::int32_t Top, std::int32_t Bottom, std::int32_t Low, std::int32_t High);
  std::uint32_t HeightsOf(std::int32_t Word, std::uint64_t Bits) const;
  std::uint32_t HeightsOfNew(std::int32_t Word, std::uint64_t New) const;
  std::uint32_t FullHeightIn(std::int32_t Low, std::int32_t High) const;
  // Whether a band marked row by row has its rows summed from their runs. Where the full-height
  // row fills some words, the marking skips them and summing the words read back costs less than
  // taking the full-height row's share out of every run.
  bool SumsRuns() const {
    return Sum == SummingPath::ByRuns || (Sum == SummingPath::Cheaper && FullWordCount == 0);
  }

  const SpanTable &Spans;
  std::int32_t Count;
  // The rectangles that cover any cell.
  std::int32_t Scheduled = 0;
  // The lists from index 1 as plain arrays: XAt(r + 1) - XAt(r) is the width of row r.
  const std::int32_t *X;
  const std::int32_t *Y;
  // A list's value as the unsigned number whose differences are its intervals' lengths, modulo
  // 2^32: an interval wider than 2^31 still gives the right area modulo 2^32.
  std::uint32_t XAt(std::int32_t Index) const { return static_cast<std::uint32_t>(X[Index]); }
  std::uint32_t YAt(std::int32_t Index) const { return static_cast<std::uint32_t>(Y[Index]); }
  std::int32_t Rows, Columns, Bands;
  // The tree of blocks of bands: Leaves = 2^Depth >= Bands.
  std::int32_t Depth, Leaves;
  BandSchedule &Schedule;
  BandGrid &Covered;
  MarkingPath Path;
  SummingPath Sum;
  std::uint32_t FullHeightHeights = 0;
  // Words of the full-height row with a column set, and with every column set.
  std::int32_t FullHeightWordsSet = 0;
  std::int32_t FullWordCount = 0;
  // Rows of the band whose heights MarkBand summed, from their runs or from the columns' counts:
  // bit r for RowHeights[r].
  std::uint64_t RowsSummed = 0;
  std::uint32_t RowHeights[BandHeight] = {};
  // FullHeightBefore[w]: the heights of the full-height row's words before word w, while a band
  // is summed from its runs.
  std::uint32_t FullHeightBefore[RowWords + 1] = {};
};
