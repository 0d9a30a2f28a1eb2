#include "BenchSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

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
  if (Rectangles.size() > static_cast<std::size_t>(MaxRectangles))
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

PreparedSpans PrepareSpans(const std::vector<Rectangle> &Rectangles) {
  PreparedSpans Prepared;
  // The job reads each corner into both tables: the sort reorders one, the lookup reads the
  // other in file order.
  auto CornerX = std::make_unique<CoordTable>(), CornerY = std::make_unique<CoordTable>();
  auto SortedX = std::make_unique<CoordTable>(), SortedY = std::make_unique<CoordTable>();
  FillCorners(Rectangles, *CornerX, *CornerY);
  FillCorners(Rectangles, *SortedX, *SortedY);
  const auto PointCount = static_cast<std::int32_t>(2 * Rectangles.size());
  SortCoordinates(*SortedX, *SortedY, PointCount);
  Prepared.XCount = BuildDistinctList(*SortedX, PointCount, *Prepared.DistinctX);
  Prepared.YCount = BuildDistinctList(*SortedY, PointCount, *Prepared.DistinctY);
  Prepared.Count = LocateRectangles({*CornerX, *CornerY, PointCount}, Prepared.Lists(), *Prepared.Spans);
  return Prepared;
}

std::uint32_t RunEngine(const std::vector<Rectangle> &Rectangles) {
  const PreparedSpans Prepared = PrepareSpans(Rectangles);
  SumStorage Storage;
  return SumCoveredCells(*Prepared.Spans, Prepared.Count, Prepared.Lists(), *Storage.Schedule,
                         *Storage.Covered);
}

double PlainCellTests(const PreparedSpans &Prepared) {
  double Tests = 0;
  for (std::int32_t Rectangle = 1; Rectangle <= Prepared.Count; ++Rectangle) {
    const CellSpan &S = (*Prepared.Spans)[Rectangle];
    Tests += static_cast<double>(std::max(S.HighX - S.LowX, 0)) *
             static_cast<double>(std::max(S.HighY - S.LowY, 0));
  }
  return Tests;
}

double MonotonicSeconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
