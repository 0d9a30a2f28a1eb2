// The covered-cell sum against the cell-by-cell reference and the sweep line: the same total,
// and before each band's sum, exactly the band's covered cells flagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "area/CoveredArea.h"
#include "support/MarkCellByCell.h"
#include "support/SweepArea.h"

namespace {

struct Engine {
  std::unique_ptr<SpanTable> Spans = std::make_unique<SpanTable>();
  std::unique_ptr<BandSchedule> Schedule = std::make_unique<BandSchedule>();
  std::unique_ptr<BandGrid> Covered = std::make_unique<BandGrid>();
};

class CoveredArea : public ::testing::Test {
protected:
  Engine Work;
  CoordTable DistinctX{}, DistinctY{};
  std::int32_t CountX = 0, CountY = 0;
  std::int32_t Count = 0;
  std::mt19937 Random{12345};

  std::int32_t Pick(std::int32_t Low, std::int32_t High) {
    return std::uniform_int_distribution<std::int32_t>(Low, High)(Random);
  }
  DistinctTables Lists() const { return {DistinctX, CountX, DistinctY, CountY}; }

  void SetList(CoordTable &List, std::int32_t &Entries, const std::vector<std::int32_t> &Values) {
    Entries = static_cast<std::int32_t>(Values.size());
    for (std::int32_t Index = 1; Index <= Entries; ++Index)
      List[Index] = Values[static_cast<std::size_t>(Index - 1)];
  }

  // Strictly ascending lists from the lowest value up, with small gaps but for two: one wider
  // than 2^31 and one of whatever is left of the 32-bit range, so that cells of every size
  // meet and totals wrap.
  void MakeLists(std::int32_t Xs, std::int32_t Ys) {
    CountX = Xs;
    CountY = Ys;
    for (auto [List, Entries] : {std::pair{&DistinctX, Xs}, std::pair{&DistinctY, Ys}}) {
      std::vector<std::uint32_t> Gaps(static_cast<std::size_t>(std::max(Entries - 1, 0)));
      std::uint64_t Left = 0xFFFFFFFFu;
      for (std::uint32_t &Gap : Gaps)
        Left -= Gap = static_cast<std::uint32_t>(Pick(1, 1000));
      if (!Gaps.empty()) {
        std::uint32_t &Wide = Gaps[static_cast<std::size_t>(Pick(0, Entries - 2))];
        const std::uint32_t Extra = 0x80000000u + static_cast<std::uint32_t>(Pick(1, 1 << 20));
        Wide += Extra;
        Gaps[static_cast<std::size_t>(Pick(0, Entries - 2))] +=
            static_cast<std::uint32_t>(Left - Extra);
      }
      std::uint32_t Value = 0x80000000u;
      for (std::int32_t Index = 1; Index <= Entries; ++Index) {
        (*List)[Index] = static_cast<std::int32_t>(Value);
        if (Index < Entries)
          Value += Gaps[static_cast<std::size_t>(Index - 1)];
      }
    }
  }

  void Add(std::int32_t LowX, std::int32_t HighX, std::int32_t LowY, std::int32_t HighY) {
    (*Work.Spans)[++Count] = {LowX, HighX, LowY, HighY};
  }

  std::uint32_t Fast() {
    return SumCoveredCells(*Work.Spans, Count, Lists(), *Work.Schedule, *Work.Covered);
  }

  // The same rectangles by their coordinates, for the sweep line.
  std::vector<Rectangle> AsRectangles() const {
    std::vector<Rectangle> Rectangles;
    for (std::int32_t Index = 1; Index <= Count; ++Index) {
      const CellSpan &S = (*Work.Spans)[Index];
      if (S.LowX < S.HighX && S.LowY < S.HighY)
        Rectangles.push_back(
            {DistinctX[S.LowX], DistinctY[S.LowY], DistinctX[S.HighX], DistinctY[S.HighY]});
    }
    return Rectangles;
  }

  // Every band's flags, between its marking and its sum, are the reference's covered cells of
  // those rows; the bands' areas add up to the reference total.
  void ExpectSameAsReference(const char *What) {
    ReferenceGrid Reference(CountX, CountY);
    std::uint32_t ReferenceTotal = 0;
    for (std::int32_t Index = 1; Index <= Count; ++Index) {
      const CellSpan &S = (*Work.Spans)[Index];
      MarkRectangleCellByCell(Reference, DistinctX, DistinctY, S.LowX, S.HighX, S.LowY, S.HighY,
                              ReferenceTotal);
    }
    // Every way of marking a band's edge parts and of summing its rows, whichever the estimates
    // would choose: a fault in any fails here on the same shapes.
    for (const MarkingPath Path :
         {MarkingPath::Cheaper, MarkingPath::PartByPart, MarkingPath::RowByRow})
      for (const SummingPath Sum : {SummingPath::Cheaper, SummingPath::ByWords, SummingPath::ByRuns,
                                    SummingPath::ByColumns}) {
        SCOPED_TRACE(Path == MarkingPath::Cheaper      ? "marked by the cheaper path"
                     : Path == MarkingPath::PartByPart ? "marked part by part"
                                                       : "marked row by row");
        SCOPED_TRACE(Sum == SummingPath::Cheaper   ? "summed by the cheaper path"
                     : Sum == SummingPath::ByWords ? "summed by words"
                     : Sum == SummingPath::ByRuns  ? "summed by runs"
                                                   : "summed by columns");
        std::uint32_t Total = 0;
        {
          BandSweep Sweep(*Work.Spans, Count, Lists(), *Work.Schedule, *Work.Covered, Path, Sum);
          for (std::int32_t Band = 0; Band < Sweep.BandCount(); ++Band) {
            Sweep.MarkBand(Band);
            for (std::int32_t Row = Sweep.FirstRow(Band); Row <= Sweep.LastRow(Band); ++Row)
              for (std::int32_t Column = 0; Column < CountY - 1; ++Column)
                ASSERT_EQ(Sweep.IsFlagged(Row - Sweep.FirstRow(Band), Column),
                          Reference.Cell(Row + 1, Column + 1) != 0)
                    << What << ": row " << Row << ", column " << Column << " (0-based)";
            Total += Sweep.SumBand(Band);
          }
        }
        EXPECT_EQ(Total, ReferenceTotal) << What;
        EXPECT_EQ(Total, UnionAreaModulo32(AsRectangles())) << What;
        EXPECT_EQ(Fast(), Total) << What << ": the sweep object and the whole sum agree";
      }
  }

  // A side of Low..High-1 cells in a list of Entries values, with its ends drawn near band edges
  // (rows 64k-1, 64k, 64k+1) as often as anywhere else.
  std::pair<std::int32_t, std::int32_t> Side(std::int32_t Entries, std::int32_t Longest) {
    auto Edge = [&] {
      if (Pick(0, 1) == 0)
        return std::clamp(Pick(0, (Entries - 1) / 64) * 64 + 1 + Pick(-1, 1), 1, Entries);
      return Pick(1, Entries);
    };
    std::int32_t Low = std::min(Edge(), Entries - 1);
    std::int32_t High = std::min(Entries, Low + Pick(1, Longest));
    if (Pick(0, 2) == 0)
      High = std::max(Low + 1, std::min(Entries, Edge()));
    return {Low, High};
  }
};

enum class Shape { Anywhere, Small, Tall, Flat, OneBand, EveryBand, Worst };

TEST_F(CoveredArea, AgreesWithTheReferenceOnEveryShape) {
  struct Case {
    const char *Name;
    std::int32_t Xs, Ys, Rectangles;
    std::vector<Shape> Shapes;
  } Cases[] = {
      {"one cell", 2, 2, 3, {Shape::Anywhere}},
      {"two by two cells", 3, 3, 5, {Shape::Anywhere}},
      {"one band, partial", 40, 90, 60, {Shape::Anywhere, Shape::Small}},
      {"exactly one band", 65, 65, 80, {Shape::Anywhere, Shape::Small}},
      {"one band and one row", 66, 70, 80, {Shape::Anywhere, Shape::OneBand}},
      {"anywhere on a small grid", 200, 190, 300, {Shape::Anywhere, Shape::Small}},
      {"tall crossing flat", 300, 280, 400, {Shape::Tall, Shape::Flat}},
      {"in one band or across all", 400, 700, 300, {Shape::OneBand, Shape::EveryBand}},
      {"worst of the tiled grid", 700, 650, 400, {Shape::Worst, Shape::Small}},
      {"mixed, larger",
       900,
       800,
       600,
       {Shape::Anywhere, Shape::Tall, Shape::Flat, Shape::Small, Shape::OneBand, Shape::Worst}},
      {"many small", 1000, 900, 3000, {Shape::Small, Shape::Small, Shape::Anywhere}},
      {"more columns than a word group",
       130,
       4200,
       300,
       {Shape::Anywhere, Shape::Flat, Shape::Tall}},
  };
  for (const Case &C : Cases) {
    MakeLists(C.Xs, C.Ys);
    Count = 0;
    for (std::int32_t Index = 0; Index < C.Rectangles; ++Index) {
      const Shape S = C.Shapes[static_cast<std::size_t>(Index) % C.Shapes.size()];
      auto [LowX, HighX] = Side(CountX, S == Shape::Flat || S == Shape::Small ? 2 : CountX);
      auto [LowY, HighY] = Side(CountY, S == Shape::Tall || S == Shape::Small ? 2 : CountY);
      if (S == Shape::Tall) {
        LowX = Pick(1, 3);
        HighX = CountX - Pick(0, 2);
      } else if (S == Shape::Flat) {
        LowY = Pick(1, 3);
        HighY = CountY - Pick(0, 2);
      } else if (S == Shape::OneBand) {
        const std::int32_t Band = Pick(0, (CountX - 2) / 64);
        LowX = Band * 64 + 1 + (Pick(0, 1) == 0 ? 0 : Pick(0, 62));
        HighX = std::min(CountX, Pick(0, 1) == 0 ? Band * 64 + 65 : LowX + Pick(1, 64));
        LowX = std::min(LowX, HighX - 1);
      } else if (S == Shape::EveryBand) {
        LowX = 1;
        HighX = CountX;
      } else if (S == Shape::Worst) {
        // Tall and two columns wide, sharing a column with a neighbour.
        LowX = Pick(1, CountX / 2);
        HighX = std::min(CountX, LowX + CountX / 2);
        LowY = Pick(1, (CountY - 2) / 2) * 2 - 1;
        HighY = LowY + 2;
      }
      Add(LowX, HighX, LowY, HighY);
    }
    ExpectSameAsReference(C.Name);
    if (HasFatalFailure())
      return;
  }
}

TEST_F(CoveredArea, HolesInsideFullHeightPartsAreFilledOnlyWhereCovered) {
  // Full-height columns with gaps between them across every band, then rows that fill some of
  // the gaps in part of a band, then one rectangle inside a gap.
  MakeLists(400, 400);
  for (std::int32_t Column = 1; Column < 400; Column += 3)
    Add(1, 400, Column, Column + 1);
  for (std::int32_t Row = 2; Row < 400; Row += 7)
    Add(Row, Row + Pick(1, 5), 1, 400);
  Add(100, 300, 2, 3);
  ExpectSameAsReference("columns with gaps, rows through them");
  // Rectangles spanning many bands with holes between their columns, edges inside the holes.
  Count = 0;
  for (std::int32_t Band = 0; Band < 6; ++Band)
    Add(Band * 64 + 1, 400, Band * 50 + 1, Band * 50 + 30);
  for (std::int32_t Index = 0; Index < 40; ++Index) {
    std::int32_t Low = Pick(1, 380);
    Add(Low, Low + Pick(1, 19), Pick(1, 6) * 50 - 15, Pick(1, 6) * 50 + 5);
  }
  ExpectSameAsReference("staircase with holes");
}

TEST_F(CoveredArea, ManyWidePartsOfABandMergeWithoutFillingTheirGaps) {
  // Parts of a band many rows deep and many words wide are merged row by row before they are
  // marked; parts one column apart must stay apart, and parts that touch or overlap must join.
  MakeLists(300, 1400);
  for (std::int32_t Index = 0; Index < 240; ++Index) {
    const std::int32_t Lane = Pick(0, 12), Band = Pick(0, 3);
    const std::int32_t LowY = Lane * 101 + 1 + (Lane % 3 == 0 ? Pick(0, 1) : 0);
    const std::int32_t LowX = Band * 64 + 1 + Pick(1, 5);
    Add(LowX, Band * 64 + 1 + Pick(55, 62), LowY, std::min(LowY + 100 - Pick(0, 1), CountY));
  }
  ExpectSameAsReference("wide parts one column apart");
}

TEST_F(CoveredArea, WorkedExamples) {
  struct Example {
    const char *Name;
    std::vector<std::int32_t> Xs, Ys;
    std::vector<CellSpan> Spans;
    std::uint32_t Area;
  } Examples[] = {
      {"one rectangle", {0, 2}, {0, 3}, {{1, 2, 1, 2}}, 6},
      {"overlap counts once", {0, 1, 2, 3}, {0, 1, 2, 3}, {{1, 3, 1, 3}, {2, 4, 2, 4}}, 7},
      {"inside an earlier one", {0, 1, 2, 3}, {0, 1, 2, 3}, {{1, 4, 1, 4}, {2, 3, 2, 3}}, 9},
      {"cells of different sizes", {0, 5, 6, 10}, {0, 5, 6, 10}, {{2, 3, 2, 3}, {1, 4, 1, 4}}, 100},
      {"sharing an edge", {0, 1, 2}, {0, 1}, {{1, 2, 1, 2}, {2, 3, 1, 2}}, 2},
      {"empty spans", {0, 1, 2}, {0, 1, 2}, {{2, 2, 1, 3}, {1, 3, 2, 2}, {1, 1, 1, 1}}, 0},
      {"exactly 2^32", {0, 65536}, {0, 65536}, {{1, 2, 1, 2}}, 0},
      {"wider than 2^31", {-2000000000, 2000000000}, {7, 8}, {{1, 2, 1, 2}}, 4000000000u},
      {"the whole range", {INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}, {{1, 2, 1, 2}}, 1},
      {"no cells at all", {5}, {5}, {{1, 1, 1, 1}}, 0},
  };
  for (const Example &E : Examples) {
    SetList(DistinctX, CountX, E.Xs);
    SetList(DistinctY, CountY, E.Ys);
    Count = 0;
    for (const CellSpan &S : E.Spans)
      Add(S.LowX, S.HighX, S.LowY, S.HighY);
    EXPECT_EQ(Fast(), E.Area) << E.Name;
  }
}

TEST_F(CoveredArea, FullListsOfTwentyThousand) {
  // Every band and every word of a row, the last ones narrower than the rest; the row and
  // column past the last interval do not exist. Checked against the sweep line, since the
  // reference grid would take 400 MB.
  MakeLists(MaxPoints, MaxPoints);
  struct Case {
    const char *Name;
    std::vector<CellSpan> Spans;
  } Cases[] = {
      {"the whole grid", {{1, MaxPoints, 1, MaxPoints}}},
      {"the whole grid twice, and inside",
       {{1, MaxPoints, 1, MaxPoints}, {5, 70, 9, 20000}, {1, MaxPoints, 1, MaxPoints}}},
      {"the last row and column",
       {{MaxPoints - 1, MaxPoints, 1, MaxPoints}, {1, MaxPoints, MaxPoints - 1, MaxPoints}}},
      {"nested toward the far end",
       {{1000, MaxPoints, 1, MaxPoints - 3},
        {19937, MaxPoints, 19000, MaxPoints},
        {19999, MaxPoints, 3, 4}}},
  };
  for (const Case &C : Cases) {
    Count = 0;
    for (const CellSpan &S : C.Spans)
      Add(S.LowX, S.HighX, S.LowY, S.HighY);
    EXPECT_EQ(Fast(), UnionAreaModulo32(AsRectangles())) << C.Name;
  }
  // And the unit grid: 19999^2 cells of area 1.
  for (std::int32_t Index = 1; Index <= MaxPoints; ++Index)
    DistinctX[Index] = DistinctY[Index] = Index;
  Count = 0;
  Add(1, MaxPoints, 1, MaxPoints);
  EXPECT_EQ(Fast(), 399960001u);
}

TEST_F(CoveredArea, LeavesItsWorkingStorageZero) {
  // The job's grid is used once, but a test or a benchmark runs the sum many times on the same
  // storage: each run must start from zero flags, whatever the run before left.
  MakeLists(300, 300);
  for (std::int32_t Index = 0; Index < 200; ++Index) {
    auto [LowX, HighX] = Side(CountX, CountX);
    auto [LowY, HighY] = Side(CountY, CountY);
    Add(LowX, HighX, LowY, HighY);
  }
  const std::uint32_t First = Fast();
  EXPECT_EQ(Fast(), First);
  const auto *Bytes = reinterpret_cast<const unsigned char *>(Work.Covered.get());
  EXPECT_TRUE(
      std::all_of(Bytes, Bytes + sizeof(BandGrid), [](unsigned char Byte) { return Byte == 0; }));
}

} // namespace
