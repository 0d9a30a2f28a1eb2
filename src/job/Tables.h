// The job's tables: static, zero when the process starts, alive for the whole run.
#pragma once

#include <cstdint>

#include "area/UnionArea.h"
#include "common/JobFiles.h"
#include "textfile/TextFile.h"

static_assert(MaxAreaRectangles == MaxRectangles,
              "the engine's tables hold every rectangle the job takes");

extern TextFile RectFile;
extern std::int32_t PointCount;
// The job's one loop index, the corner at hand while the file is read: the reading routine keeps
// its own count, and the driver sets this from it so that a debugger or a test sees where the
// reading stands. Nothing reads it back.
extern std::int32_t CornerIndex;
// The corners as read, then sorted and ranked, then the sweep's working storage.
extern AreaTables Area;
extern std::uint32_t TotalArea;
