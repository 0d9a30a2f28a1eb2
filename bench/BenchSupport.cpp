#include "BenchSupport.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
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

std::vector<NewCells> PlanFloor(const MarkingPlan &Plan, CellGrid &Marked) {
  // Tiles in the order the rectangles first reach them.
  std::vector<std::uint64_t> Seen(static_cast<std::size_t>(TilesPerSide) * TileWords);
  // Bits past the last tile read as seen, so that a word of seen tiles is all ones.
  for (std::int32_t TileRow = 0; TileRow < TilesPerSide; ++TileRow)
    for (std::int32_t Column = TilesPerSide; Column < TileWords * 64; ++Column)
      Seen[static_cast<std::size_t>(TileRow * TileWords + Column / 64)] |= std::uint64_t{1} << (Column % 64);
  std::vector<NewCells> Floor;
  for (const CellSpan &S : Plan.Spans) {
    if (S.LowX >= S.HighX || S.LowY >= S.HighY)
      continue;
    const std::int32_t FirstColumn = (S.LowY - 1) / TileSide, LastColumn = (S.HighY - 2) / TileSide;
    for (std::int32_t TileRow = (S.LowX - 1) / TileSide; TileRow <= (S.HighX - 2) / TileSide; ++TileRow)
      for (std::int32_t TileColumn = FirstColumn; TileColumn <= LastColumn; ++TileColumn) {
        std::uint64_t &Word = Seen[static_cast<std::size_t>(TileRow * TileWords + TileColumn / 64)];
        const std::uint64_t Bit = std::uint64_t{1} << (TileColumn % 64);
        if (Word & Bit) {
          // Skip the rest of a seen word at once.
          if (~Word == 0)
            TileColumn = std::min(LastColumn, TileColumn | 63);
          continue;
        }
        Word |= Bit;
        const std::int32_t Tile = CellGrid::TileIndex(TileRow, TileColumn);
        for (std::int32_t Line = 0; Line < 64; ++Line) {
          std::uint64_t Cells = 0;
          for (std::int32_t Cell = 0; Cell < LineBytes; ++Cell)
            Cells |= std::uint64_t{Marked.Tiles[Tile][Line * LineBytes + Cell] != 0} << Cell;
          if (Cells != 0)
            Floor.push_back({static_cast<std::uint32_t>(Tile * 64 + Line), Cells});
        }
      }
  }
  return Floor;
}

void TouchNewCells(CellGrid &Grid, const std::vector<NewCells> &Floor) {
  for (const NewCells &Line : Floor) {
    std::uint8_t *Cells = Grid.Tiles[Line.Line / 64] + Line.Line % 64 * LineBytes;
    for (std::uint64_t Bits = Line.Cells; Bits != 0; Bits &= Bits - 1)
      Cells[std::countr_zero(Bits)] = 1;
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
