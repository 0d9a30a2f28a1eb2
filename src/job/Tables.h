// The job's tables: static, zero when the process starts, alive for the whole run.
#pragma once

#include <cstdint>

#include "area/BandGrid.h"
#include "area/CoordTable.h"
#include "common/JobFiles.h"
#include "textfile/TextFile.h"

static_assert(MaxSpans == MaxRectangles, "a span for every rectangle the job takes");

extern TextFile RectFile;
extern std::int32_t PointCount;
// The job's one loop index, the corner at hand while the file is read: the reading routine keeps
// its own count, and the driver sets this from it so that a debugger or a test sees where the
// reading stands. Nothing reads it back.
extern std::int32_t CornerIndex;
extern CoordTable CornerX, CornerY;
extern CoordTable SortedX, SortedY;
extern CoordTable DistinctX, DistinctY;
extern std::int32_t DistinctXCount, DistinctYCount;
extern SpanTable Spans;
extern BandSchedule Schedule;
extern BandGrid Covered;
extern std::uint32_t TotalArea;
