// The grid of elementary cells, one byte per cell, laid out in square tiles, and the summaries
// the marking keeps beside it.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "area/CoordTable.h"

// Cells lie in tiles of 64 x 64, one 4 KB page each, and within a tile in lines of 8 x 8, one
// 64-byte cache line each. A tall, narrow range then finds eight rows of its column in every
// line it fetches, just as a wide, flat range finds eight columns of its row: the cost of a
// range follows its area, not its shape.
constexpr std::int32_t TileSide = 64;
constexpr std::int32_t LineSide = 8;
constexpr std::int32_t LinesPerTileSide = TileSide / LineSide;
constexpr std::int32_t TileBytes = TileSide * TileSide;
constexpr std::int32_t LineBytes = LineSide * LineSide;
constexpr std::int32_t TilesPerSide = (MaxPoints + TileSide - 1) / TileSide;
constexpr std::int32_t TileCount = TilesPerSide * TilesPerSide;
constexpr std::int32_t TileBand = 16;
// One bit per tile of a tile row.
constexpr std::int32_t TileWords = (TilesPerSide + 63) / 64;
static_assert(LinesPerTileSide * LinesPerTileSide == 64, "a tile's lines fill one 64-bit word");
static_assert(LineBytes == 64 && LineBytes % 16 == 0, "a line is read as four 16-byte loads");

// What the marking knows of one tile, counting rows and columns from 0 inside the tile. Each
// bit is set only once what it stands for holds, and it never clears, so a stale 0 costs time
// but never a wrong cell. Cells past the grid's last markable row and column do not count.
struct TileSummary {
  // Bit 8 * (row / 8) + column / 8: every cell of that line is covered.
  std::uint64_t FullLines;
  // Bit r: every cell of row r in this tile is covered.
  std::uint64_t FullRows;
  // Bit c: every cell of column c in this tile is covered.
  std::uint64_t FullColumns;
};

// Row I (1-based, an x interval) and column J (a y interval): Cell(I, J). Zero at start; a cell
// once set stays set, and any value but 0 reads as covered.
struct CellGrid {
  alignas(4096) std::uint8_t Tiles[TileCount][TileBytes];
  TileSummary Summary[TileCount];
  // FullTiles[t] bit b: every cell of tile (t, 64 * word + b) is covered.
  std::uint64_t FullTiles[TilesPerSide][TileWords];

  // The one way to a cell by its place in the grid. 1 <= I, J <= MaxPoints.
  std::uint8_t &Cell(std::int32_t I, std::int32_t J) {
    assert(1 <= I && I <= MaxPoints && 1 <= J && J <= MaxPoints);
    const std::int32_t Row = I - 1, Column = J - 1;
    const std::int32_t InRow = Row % TileSide, InColumn = Column % TileSide;
    return Tiles[TileIndex(Row / TileSide, Column / TileSide)]
                [LineIndex(InRow / LineSide, InColumn / LineSide) * LineBytes +
                 InRow % LineSide * LineSide + InColumn % LineSide];
  }

  // Tiles lie in bands of TileBand tile rows, column after column inside a band: the next
  // tile down is the next page, the next tile across TileBand pages on, so both directions
  // stay within a few large pages for a while.
  static std::int32_t TileIndex(std::int32_t TileRow, std::int32_t TileColumn) {
    const std::int32_t Band = TileRow / TileBand;
    const std::int32_t RowsInBand = std::min(TileBand, TilesPerSide - Band * TileBand);
    return Band * TileBand * TilesPerSide + TileColumn * RowsInBand + TileRow % TileBand;
  }
  static std::int32_t LineIndex(std::int32_t LineRow, std::int32_t LineColumn) {
    return LineRow * LinesPerTileSide + LineColumn;
  }
};
