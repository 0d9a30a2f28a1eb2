// What the benchmark programs share beyond the test suite's rectangle sets, engine steps and
// references: the scratch file, the engine run from rectangles to the area, and the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/BandGrid.h"
#include "support/EngineSpans.h"
#include "support/MarkCellByCell.h"
#include "support/RectangleSets.h"
#include "support/SweepArea.h"

// Above this many cell tests the plain cell-by-cell marking is not run: it would take minutes.
inline constexpr double PlainCellTestLimit = 2e9;

// Writes Text to Path; throws std::runtime_error on failure.
void WriteWholeFile(const std::string &Path, const std::string &Text);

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
