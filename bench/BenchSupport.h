// What the benchmark programs share: the rectangle file, and the engine's own steps from
// rectangles to the area, run the way the job runs them but on tables the benchmarks own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/BandGrid.h"
#include "area/CoordTable.h"
#include "area/CoveredArea.h"
#include "support/AreaOracle.h"
#include "support/MarkCellByCell.h"
#include "support/RectangleSets.h"

// Above this many cell tests the plain cell-by-cell marking is not run: it would take minutes.
inline constexpr double PlainCellTestLimit = 2e9;

// Reads a rectangle file as the generator writes it: the count, then four decimal numbers a
// rectangle. Throws std::runtime_error when the file is missing or short.
std::vector<Rectangle> ReadRectangleFile(const std::string &Path);

// Writes Text to Path; throws std::runtime_error on failure.
void WriteWholeFile(const std::string &Path, const std::string &Text);

// What the job has in hand just before the covered-cell sum: the distinct lists and every
// rectangle's cells, in file order. Heap tables, zero at start like the job's static ones.
struct PreparedSpans {
  std::unique_ptr<CoordTable> DistinctX = std::make_unique<CoordTable>();
  std::unique_ptr<CoordTable> DistinctY = std::make_unique<CoordTable>();
  std::int32_t XCount = 0;
  std::int32_t YCount = 0;
  std::unique_ptr<SpanTable> Spans = std::make_unique<SpanTable>();
  std::int32_t Count = 0;

  DistinctTables Lists() const { return {*DistinctX, XCount, *DistinctY, YCount}; }
};

// The job's steps before the sum: SortCoordinates, BuildDistinctList on both axes and
// LocateRectangles. Throws std::invalid_argument above the job's capacity.
PreparedSpans PrepareSpans(const std::vector<Rectangle> &Rectangles);

// The sum's working storage, zero at start as the job's static tables are.
struct SumStorage {
  std::unique_ptr<BandSchedule> Schedule = std::make_unique<BandSchedule>();
  std::unique_ptr<BandGrid> Covered = std::make_unique<BandGrid>();
};

// The engine's own steps, the job's code from the corners to the area: PrepareSpans, then
// SumCoveredCells on fresh storage.
std::uint32_t RunEngine(const std::vector<Rectangle> &Rectangles);

// What the plain marking visits: the sum over the spans of rows times columns.
double PlainCellTests(const PreparedSpans &Prepared);

// Seconds on the monotonic clock, for differences only.
double MonotonicSeconds();
