// The engine's own steps from corners to cells, run the way the job runs them but on tables the
// caller owns: what a reference marking or a benchmark of the sum starts from.
#pragma once

#include <memory>
#include <vector>

#include "area/BandGrid.h"
#include "area/CoordTable.h"
#include "area/CoveredArea.h"
#include "support/Rectangle.h"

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
// LocateRectangles. Throws std::invalid_argument above the tables' capacity.
PreparedSpans PrepareSpans(const std::vector<Rectangle> &Rectangles);
