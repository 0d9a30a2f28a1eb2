// The reference marking the fast sum is tested and measured against: a plain grid of one byte
// per cell, every cell of every rectangle tested on its own, in file order.
#pragma once

#include <cstdint>
#include <vector>

#include "area/BandGrid.h"
#include "area/CoordTable.h"
#include "area/CoveredArea.h"

// Rows 1..XCount-1 by columns 1..YCount-1, all zero at start.
class ReferenceGrid {
public:
  ReferenceGrid(std::int32_t XCount, std::int32_t YCount);
  std::uint8_t &Cell(std::int32_t I, std::int32_t J);

private:
  std::int32_t Rows, Columns;
  std::vector<std::uint8_t> Cells;
};

// Marks rows LowX..HighX-1 by columns LowY..HighY-1 and adds the area of every cell it newly
// covers to TotalArea, modulo 2^32.
void MarkRectangleCellByCell(ReferenceGrid &Covered, const CoordTable &DistinctX,
                             const CoordTable &DistinctY, std::int32_t LowX, std::int32_t HighX,
                             std::int32_t LowY, std::int32_t HighY, std::uint32_t &TotalArea);

// Every span of Spans[1..Count] marked cell by cell on a fresh grid; the total.
std::uint32_t SumCellByCell(const SpanTable &Spans, std::int32_t Count,
                            const DistinctTables &Lists);
