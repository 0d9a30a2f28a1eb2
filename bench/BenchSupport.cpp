#include "BenchSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "area/CoordinateLists.h"
#include "area/UnionArea.h"

std::vector<Rectangle> ReadRectangleFile(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In)
    throw std::runtime_error("cannot open " + Path);
  std::string Line;
  std::getline(In, Line);
  long long Count = std::strtoll(Line.c_str(), nullptr, 10);
  std::vector<Rectangle> Rectangles;
  for (long long Index = 0; Index < Count; ++Index) {
    if (!std::getline(In, Line))
      throw std::runtime_error(Path + ": fewer rectangles than the count says");
    const char *Cursor = Line.c_str();
    long long Value[4];
    for (long long &Number : Value) {
      char *End = nullptr;
      errno = 0;
      Number = std::strtoll(Cursor, &End, 10);
      if (End == Cursor || errno != 0 || Number < INT32_MIN || Number > INT32_MAX)
        throw std::runtime_error(Path + ": bad number on rectangle line " + std::to_string(Index + 1));
      Cursor = End;
    }
    Rectangles.push_back({static_cast<std::int32_t>(Value[0]), static_cast<std::int32_t>(Value[1]),
                          static_cast<std::int32_t>(Value[2]), static_cast<std::int32_t>(Value[3])});
  }
  return Rectangles;
}

void WriteWholeFile(const std::string &Path, const std::string &Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
  Out.close();
  if (!Out)
    throw std::runtime_error("cannot write " + Path);
}

namespace {

// The corners of the rectangles as the job reads them, two a rectangle.
void FillCorners(const std::vector<Rectangle> &Rectangles, CoordTable &X, CoordTable &Y) {
  if (Rectangles.size() > static_cast<std::size_t>(MaxPoints / 2))
    throw std::invalid_argument("more rectangles than the job can hold");
  std::int32_t PointCount = 0;
  for (const Rectangle &R : Rectangles) {
    X[++PointCount] = R.X1;
    Y[PointCount] = R.Y1;
    X[++PointCount] = R.X2;
    Y[PointCount] = R.Y2;
  }
}

} // namespace

MarkingPlan PlanMarking(const std::vector<Rectangle> &Rectangles) {
  MarkingPlan Plan;
  auto SortedX = std::make_unique<CoordTable>();
  auto SortedY = std::make_unique<CoordTable>();
  FillCorners(Rectangles, *SortedX, *SortedY);
  const auto PointCount = static_cast<std::int32_t>(2 * Rectangles.size());
  SortCoordinates(*SortedX, *SortedY, PointCount);
  Plan.DistinctXCount = BuildDistinctList(*SortedX, PointCount, *Plan.DistinctX);
  Plan.DistinctYCount = BuildDistinctList(*SortedY, PointCount, *Plan.DistinctY);
  Plan.Spans.reserve(Rectangles.size());
  for (const Rectangle &R : Rectangles) {
    Span X = LocateSpan(*Plan.DistinctX, Plan.DistinctXCount, R.X1, R.X2);
    Span Y = LocateSpan(*Plan.DistinctY, Plan.DistinctYCount, R.Y1, R.Y2);
    Plan.Spans.push_back({X.Low, X.High, Y.Low, Y.High});
    Plan.CellTests += static_cast<double>(X.High - X.Low) * static_cast<double>(Y.High - Y.Low);
  }
  return Plan;
}

std::uint32_t RunEngine(const std::vector<Rectangle> &Rectangles, CellGrid &Grid) {
  auto CornerX = std::make_unique<CoordTable>(), CornerY = std::make_unique<CoordTable>();
  auto SortedX = std::make_unique<CoordTable>(), SortedY = std::make_unique<CoordTable>();
  auto DistinctX = std::make_unique<CoordTable>(), DistinctY = std::make_unique<CoordTable>();
  FillCorners(Rectangles, *CornerX, *CornerY);
  FillCorners(Rectangles, *SortedX, *SortedY);
  const auto PointCount = static_cast<std::int32_t>(2 * Rectangles.size());
  SortCoordinates(*SortedX, *SortedY, PointCount);
  std::int32_t XCount = BuildDistinctList(*SortedX, PointCount, *DistinctX);
  std::int32_t YCount = BuildDistinctList(*SortedY, PointCount, *DistinctY);
  std::int32_t LowY = 0, HighY = 0;
  std::uint32_t TotalArea = 0;
  WalkRectangles({*CornerX, *CornerY, PointCount}, {*DistinctX, XCount, *DistinctY, YCount}, Grid,
                 LowY, HighY, TotalArea);
  return TotalArea;
}

std::vector<NewCells> PlanFloor(const MarkingPlan &Plan) {
  // Which cells of each line the rectangles so far have claimed, and how many lines of each
  // tile are claimed in full, so that covered tiles cost nothing here either.
  std::vector<std::uint64_t> Claimed(static_cast<std::size_t>(TileCount) * 64);
  std::vector<std::int32_t> FullLines(static_cast<std::size_t>(TileCount));
  std::vector<std::int32_t> LinesOfTile(static_cast<std::size_t>(TileCount));
  constexpr std::int32_t Markable = MaxPoints - 1; // cells 0..Markable-1 along each axis
  auto LineMarkable = [](std::int32_t Row, std::int32_t Column) {
    std::uint64_t Cells = 0;
    for (std::int32_t Bit = 0; Bit < 64; ++Bit)
      if (Row + Bit / LineSide < Markable && Column + Bit % LineSide < Markable)
        Cells |= std::uint64_t{1} << Bit;
    return Cells;
  };
  for (std::int32_t TileRow = 0; TileRow < TilesPerSide; ++TileRow)
    for (std::int32_t TileColumn = 0; TileColumn < TilesPerSide; ++TileColumn) {
      const std::int32_t Rows = std::clamp(Markable - TileRow * TileSide, 0, TileSide);
      const std::int32_t Columns = std::clamp(Markable - TileColumn * TileSide, 0, TileSide);
      LinesOfTile[static_cast<std::size_t>(CellGrid::TileIndex(TileRow, TileColumn))] =
          (Rows + LineSide - 1) / LineSide * ((Columns + LineSide - 1) / LineSide);
    }
  std::vector<NewCells> Floor;
  for (const CellSpan &S : Plan.Spans) {
    const std::int32_t Row0 = S.LowX - 1, RowEnd = S.HighX - 1;
    const std::int32_t Column0 = S.LowY - 1, ColumnEnd = S.HighY - 1;
    if (Row0 >= RowEnd || Column0 >= ColumnEnd)
      continue;
    for (std::int32_t TileRow = Row0 / TileSide; TileRow <= (RowEnd - 1) / TileSide; ++TileRow)
      for (std::int32_t TileColumn = Column0 / TileSide; TileColumn <= (ColumnEnd - 1) / TileSide; ++TileColumn) {
        const auto Tile = static_cast<std::size_t>(CellGrid::TileIndex(TileRow, TileColumn));
        if (FullLines[Tile] == LinesOfTile[Tile])
          continue;
        const std::int32_t Top = TileRow * TileSide, Left = TileColumn * TileSide;
        for (std::int32_t LineRow = std::max(Row0, Top) - Top; LineRow < std::min(RowEnd, Top + TileSide) - Top;
             LineRow = LineRow / LineSide * LineSide + LineSide)
          for (std::int32_t LineColumn = std::max(Column0, Left) - Left;
               LineColumn < std::min(ColumnEnd, Left + TileSide) - Left;
               LineColumn = LineColumn / LineSide * LineSide + LineSide) {
            const std::int32_t Row = Top + LineRow / LineSide * LineSide;
            const std::int32_t Column = Left + LineColumn / LineSide * LineSide;
            std::uint64_t Wanted = 0;
            for (std::int32_t Bit = 0; Bit < 64; ++Bit) {
              std::int32_t I = Row + Bit / LineSide, J = Column + Bit % LineSide;
              if (Row0 <= I && I < RowEnd && Column0 <= J && J < ColumnEnd)
                Wanted |= std::uint64_t{1} << Bit;
            }
            const std::int32_t Line = CellGrid::LineIndex(LineRow / LineSide, LineColumn / LineSide);
            std::uint64_t &Cells = Claimed[Tile * 64 + static_cast<std::size_t>(Line)];
            const std::uint64_t New = Wanted & ~Cells;
            if (New == 0)
              continue;
            Cells |= New;
            Floor.push_back({static_cast<std::uint32_t>(Tile * 64 + static_cast<std::size_t>(Line)), New});
            if (Cells == LineMarkable(Row, Column))
              ++FullLines[Tile];
          }
      }
  }
  return Floor;
}

std::uint32_t AreaOfFloor(const MarkingPlan &Plan, const std::vector<NewCells> &Floor) {
  // Where each tile lies in the grid, its first row and column.
  std::vector<std::int32_t> TopOf(static_cast<std::size_t>(TileCount)), LeftOf(TopOf.size());
  for (std::int32_t TileRow = 0; TileRow < TilesPerSide; ++TileRow)
    for (std::int32_t TileColumn = 0; TileColumn < TilesPerSide; ++TileColumn) {
      const auto Tile = static_cast<std::size_t>(CellGrid::TileIndex(TileRow, TileColumn));
      TopOf[Tile] = TileRow * TileSide;
      LeftOf[Tile] = TileColumn * TileSide;
    }
  std::uint32_t Area = 0;
  for (const NewCells &Line : Floor) {
    const std::size_t Tile = Line.Line / 64;
    const auto InTile = static_cast<std::int32_t>(Line.Line % 64);
    const std::int32_t Row = TopOf[Tile] + InTile / LinesPerTileSide * LineSide;
    const std::int32_t Column = LeftOf[Tile] + InTile % LinesPerTileSide * LineSide;
    for (std::uint64_t Bits = Line.Cells; Bits != 0; Bits &= Bits - 1) {
      const std::int32_t Bit = std::countr_zero(Bits);
      Area += IntervalLength(*Plan.DistinctX, Row + Bit / LineSide + 1) *
              IntervalLength(*Plan.DistinctY, Column + Bit % LineSide + 1);
    }
  }
  return Area;
}

void TouchNewCells(CellGrid &Grid, const std::vector<NewCells> &Floor) {
  // Byte k of an entry is 1 where bit k of its index is set: a row's new cells in one write.
  static const std::array<std::uint64_t, 256> Spread = [] {
    std::array<std::uint64_t, 256> Table{};
    for (std::uint64_t Bits = 0; Bits < 256; ++Bits)
      for (std::int32_t Bit = 0; Bit < 8; ++Bit)
        Table[Bits] |= (Bits >> Bit & 1) << (8 * Bit);
    return Table;
  }();
  for (const NewCells &Line : Floor) {
    std::uint8_t *Cells = Grid.Tiles[Line.Line / 64] + Line.Line % 64 * LineBytes;
    for (std::int32_t Row = 0; Row < LineSide; ++Row)
      if (const std::uint64_t Bits = Line.Cells >> (8 * Row) & 0xFF) {
        std::uint64_t Word;
        std::memcpy(&Word, Cells + Row * LineSide, sizeof Word);
        Word |= Spread[Bits];
        std::memcpy(Cells + Row * LineSide, &Word, sizeof Word);
      }
  }
}

std::uint32_t MarkAll(CellGrid &Grid, const MarkingPlan &Plan, MarkFunction Mark) {
  std::uint32_t TotalArea = 0;
  for (const CellSpan &S : Plan.Spans)
    Mark(Grid, *Plan.DistinctX, *Plan.DistinctY, S.LowX, S.HighX, S.LowY, S.HighY, TotalArea);
  return TotalArea;
}

double MonotonicSeconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
