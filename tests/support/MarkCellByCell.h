// The reference marking the fast one is tested and measured against.
#pragma once

#include <cstdint>

#include "area/CellGrid.h"
#include "area/CoordTable.h"

// The same cells and the same areas as MarkRectangle, one cell at a time through the grid's
// accessor. Leaves the summaries alone.
void MarkRectangleCellByCell(CellGrid &Covered, const CoordTable &DistinctX,
                             const CoordTable &DistinctY, std::int32_t LowX, std::int32_t HighX,
                             std::int32_t LowY, std::int32_t HighY, std::uint32_t &TotalArea);
