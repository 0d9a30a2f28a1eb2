// The fast marking. Testing every cell of every rectangle costs up to 4 * 10^12 tests for a
// full file; nearly all of them find cells already covered. The grid is walked tile by tile
// and, inside a tile, cache line by cache line: summaries of full tiles, lines, rows and
// columns pass over covered cells without reading them, a line's 64 cells are tested together,
// and the area of a line's new cells comes from telescoped sums of widths and heights. What is
// left is the lines that hold new cells, eight rows or eight columns of a range in each.
#include "area/MarkRectangle.h"

#include "common/Compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The last row and column stand for no interval, so they are never marked; a tile, line, row
// or column counts as full without them.
constexpr std::int32_t MarkableLines = MaxPoints - 1;

// How many tile rows ahead a narrow range asks for its lines.
constexpr std::int32_t PrefetchTiles = 4;

std::uint64_t LowBits(std::int32_t Count) {
  return Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
}

// Bits Start..Stop-1.
std::uint64_t BitsBetween(std::int32_t Start, std::int32_t Stop) {
  return LowBits(Stop) & ~LowBits(Start);
}

std::int32_t Lowest(std::uint64_t Bits) { return std::countr_zero(Bits); }
std::int32_t Highest(std::uint64_t Bits) { return 63 - std::countl_zero(Bits); }

// Byte k of the entry for Bits is 1 where bit k of Bits is set.
constexpr std::array<std::uint64_t, 256> ByteOfEachBit = [] {
  std::array<std::uint64_t, 256> Table{};
  for (std::uint64_t Bits = 0; Bits < 256; ++Bits)
    for (std::int32_t Bit = 0; Bit < 8; ++Bit)
      if (Bits >> Bit & 1)
        Table[Bits] |= std::uint64_t{1} << (8 * Bit);
  return Table;
}();

// Eight bits of a 64-bit row or column mask: the rows or columns of one line.
std::uint64_t OctetOf(std::uint64_t Bits, std::int32_t Octet) { return Bits >> (8 * Octet) & 0xFF; }

// The cells of a line (bit 8 * row + column) in the given rows and columns of it. Each byte of
// the spread is 0 or 1, so the product never carries from one row into the next.
std::uint64_t LineCells(std::uint64_t Rows, std::uint64_t Columns) {
  return Columns * ByteOfEachBit[Rows];
}

// The rows (or columns) of tile number Tile along that axis that can be marked.
std::uint64_t MarkableInTile(std::int32_t Tile) {
  return LowBits(std::min(TileSide, MarkableLines - Tile * TileSide));
}

// Bit k set where octet k of Bits is not empty.
std::uint64_t OctetsInUse(std::uint64_t Bits) {
  std::uint64_t Octets = 0;
  for (std::int32_t Octet = 0; Octet < LinesPerTileSide; ++Octet)
    Octets |= std::uint64_t{OctetOf(Bits, Octet) != 0} << Octet;
  return Octets;
}

// Sets to 1 the cells of Wanted (bit 8 * row + column) that are 0 in Line, and gives those
// cells. Zeros receives every cell of the line that was 0.
std::uint64_t MarkLine(std::uint8_t *Line, std::uint64_t Wanted, std::uint64_t &Zeros) {
#if defined(__SSE2__)
  constexpr std::int32_t Chunk = 16;
  static_assert(LineBytes % Chunk == 0, "whole 16-byte loads cover a line");
  const __m128i Zero = _mm_setzero_si128();
  __m128i Bytes[LineBytes / Chunk], Empty[LineBytes / Chunk];
  Zeros = 0;
  for (std::int32_t Part = 0; Part < LineBytes / Chunk; ++Part) {
    Bytes[Part] = _mm_load_si128(reinterpret_cast<const __m128i *>(Line + Part * Chunk));
    Empty[Part] = _mm_cmpeq_epi8(Bytes[Part], Zero);
    Zeros |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(Empty[Part]))} << (Part * Chunk);
  }
  const std::uint64_t New = Zeros & Wanted;
  if (New != 0)
    for (std::int32_t Part = 0; Part < LineBytes / Chunk; ++Part) {
      // Two rows of the line: a byte of 1 for each wanted cell, kept where the cell is 0.
      const __m128i Ones = _mm_set_epi64x(
          static_cast<long long>(ByteOfEachBit[OctetOf(New, 2 * Part + 1)]),
          static_cast<long long>(ByteOfEachBit[OctetOf(New, 2 * Part)]));
      if ((New >> (Part * Chunk) & 0xFFFF) != 0)
        _mm_store_si128(reinterpret_cast<__m128i *>(Line + Part * Chunk),
                        _mm_or_si128(Bytes[Part], _mm_and_si128(Empty[Part], Ones)));
    }
  return New;
#else
  Zeros = 0;
  for (std::int32_t Cell = 0; Cell < LineBytes; ++Cell)
    Zeros |= std::uint64_t{Line[Cell] == 0} << Cell;
  const std::uint64_t New = Zeros & Wanted;
  for (std::int32_t Cell = 0; Cell < LineBytes; ++Cell)
    if (New >> Cell & 1)
      Line[Cell] = 1;
  return New;
#endif
}

// Rows or columns First..End-1 (0-based) of the grid, seen tile by tile.
struct Range {
  std::int32_t First, End;
  std::int32_t FirstTile, LastTile;

  Range(std::int32_t First, std::int32_t End)
      : First(First), End(End), FirstTile(First / TileSide), LastTile((End - 1) / TileSide) {}

  // The range inside tile Tile, as bits of the tile.
  std::uint64_t InTile(std::int32_t Tile) const {
    const std::int32_t Base = Tile * TileSide;
    return BitsBetween(std::max(First, Base) - Base, std::min(End, Base + TileSide) - Base);
  }
  // The tiles of the range inside summary word Word, as bits of the word.
  std::uint64_t TilesInWord(std::int32_t Word) const {
    std::int32_t Start = std::max(FirstTile, Word * 64) - Word * 64;
    std::int32_t Stop = std::min(LastTile + 1, Word * 64 + 64) - Word * 64;
    return Start >= Stop ? 0 : BitsBetween(Start, Stop);
  }
};

class Marker {
public:
  Marker(CellGrid &Grid, const CoordTable &DistinctX, const CoordTable &DistinctY)
      : Grid(Grid), DistinctX(DistinctX), DistinctY(DistinctY) {}

  // Marks Rows x Columns of one tile, both given as bits of the tile; gives the new area.
  std::uint32_t MarkTile(std::int32_t TileRow, std::int32_t TileColumn, std::uint64_t Rows,
                         std::uint64_t Columns) {
    const std::int32_t Index = CellGrid::TileIndex(TileRow, TileColumn);
    TileSummary &Summary = Grid.Summary[Index];
    const std::uint64_t MarkableRows = MarkableInTile(TileRow);
    const std::uint64_t MarkableColumns = MarkableInTile(TileColumn);
    if (Rows == ~std::uint64_t{0} && Columns == ~std::uint64_t{0})
      return MarkWholeTile(TileRow, TileColumn);
    std::uint32_t Area = 0;
    for (std::int32_t LineRow = Lowest(Rows) / LineSide; LineRow <= Highest(Rows) / LineSide; ++LineRow) {
      const std::uint64_t LineRows = OctetOf(Rows, LineRow);
      if ((LineRows & ~OctetOf(Summary.FullRows, LineRow)) == 0)
        continue;
      for (std::int32_t LineColumn = Lowest(Columns) / LineSide;
           LineColumn <= Highest(Columns) / LineSide; ++LineColumn) {
        const std::int32_t Line = CellGrid::LineIndex(LineRow, LineColumn);
        const std::uint64_t LineColumns = OctetOf(Columns, LineColumn);
        if ((Summary.FullLines >> Line & 1) != 0 ||
            (LineColumns & ~OctetOf(Summary.FullColumns, LineColumn)) == 0)
          continue;
        std::uint8_t *Cells = Grid.Tiles[Index] + Line * LineBytes;
        const std::uint64_t Wanted = LineCells(LineRows, LineColumns);
        std::uint64_t Zeros;
        const std::uint64_t New = MarkLine(Cells, Wanted, Zeros);
        if (New != 0) {
          Area += LineArea(New, Wanted, LineRows, LineColumns,
                           TileRow * TileSide + LineRow * LineSide,
                           TileColumn * TileSide + LineColumn * LineSide);
        }
        const std::uint64_t Markable =
            LineCells(OctetOf(MarkableRows, LineRow), OctetOf(MarkableColumns, LineColumn));
        if ((Zeros & ~New & Markable) == 0)
          Summary.FullLines |= std::uint64_t{1} << Line;
      }
    }
    // Whatever the range crossed from side to side is now covered along the other axis.
    if (Rows == MarkableRows)
      Summary.FullColumns |= Columns;
    if (Columns == MarkableColumns)
      Summary.FullRows |= Rows;
    const std::uint64_t MarkableLinesOfTile =
        LineCells(OctetsInUse(MarkableRows), OctetsInUse(MarkableColumns));
    if ((Summary.FullRows & MarkableRows) == MarkableRows ||
        (Summary.FullColumns & MarkableColumns) == MarkableColumns ||
        (Summary.FullLines & MarkableLinesOfTile) == MarkableLinesOfTile)
      Grid.FullTiles[TileRow][TileColumn / 64] |= std::uint64_t{1} << (TileColumn % 64);
    return Area;
  }

  // Marks every cell of a tile that lies inside the grid's markable rows and columns: the
  // common case of a large rectangle, with the per-line bookkeeping left out.
  std::uint32_t MarkWholeTile(std::int32_t TileRow, std::int32_t TileColumn) {
    const std::int32_t Index = CellGrid::TileIndex(TileRow, TileColumn);
    TileSummary &Summary = Grid.Summary[Index];
    const std::int32_t FirstRow = TileRow * TileSide, FirstColumn = TileColumn * TileSide;
    std::uint32_t Widths[LinesPerTileSide], Heights[LinesPerTileSide];
    for (std::int32_t Octet = 0; Octet < LinesPerTileSide; ++Octet) {
      Widths[Octet] = Telescoped(DistinctX, FirstRow + Octet * LineSide, FirstRow + Octet * LineSide + LineSide - 1);
      Heights[Octet] = Telescoped(DistinctY, FirstColumn + Octet * LineSide,
                                  FirstColumn + Octet * LineSide + LineSide - 1);
    }
    std::uint32_t Area = 0;
    for (std::uint64_t Open = ~Summary.FullLines; Open != 0; Open &= Open - 1) {
      const std::int32_t Line = Lowest(Open);
      const std::int32_t LineRow = Line / LinesPerTileSide, LineColumn = Line % LinesPerTileSide;
      std::uint64_t Zeros;
      const std::uint64_t New = MarkLine(Grid.Tiles[Index] + Line * LineBytes, ~std::uint64_t{0}, Zeros);
      if (New == ~std::uint64_t{0})
        Area += Widths[LineRow] * Heights[LineColumn];
      else if (New != 0)
        Area += LineArea(New, ~std::uint64_t{0}, 0xFF, 0xFF, FirstRow + LineRow * LineSide,
                         FirstColumn + LineColumn * LineSide);
    }
    Summary.FullLines = Summary.FullRows = Summary.FullColumns = ~std::uint64_t{0};
    Grid.FullTiles[TileRow][TileColumn / 64] |= std::uint64_t{1} << (TileColumn % 64);
    return Area;
  }

  // Asks for the lines that Rows x Columns of a tile will need.
  void Prefetch(std::int32_t TileRow, std::int32_t TileColumn, std::uint64_t Rows,
                std::uint64_t Columns) const {
    const std::uint8_t *Tile = Grid.Tiles[CellGrid::TileIndex(TileRow, TileColumn)];
    for (std::uint64_t LineRows = OctetsInUse(Rows); LineRows != 0; LineRows &= LineRows - 1)
      for (std::uint64_t LineColumns = OctetsInUse(Columns); LineColumns != 0; LineColumns &= LineColumns - 1)
        PrefetchForWrite(Tile + CellGrid::LineIndex(Lowest(LineRows), Lowest(LineColumns)) * LineBytes);
  }

private:
  CellGrid &Grid;
  const CoordTable &DistinctX;
  const CoordTable &DistinctY;

  // The summed lengths of intervals First..Last (0-based): they telescope. Wraps modulo 2^32
  // like every area.
  static std::uint32_t Telescoped(const CoordTable &Distinct, std::int32_t First, std::int32_t Last) {
    return static_cast<std::uint32_t>(Distinct[Last + 2]) - static_cast<std::uint32_t>(Distinct[First + 1]);
  }

  // The area of the cells New of a line whose first row and column are FirstRow and
  // FirstColumn (0-based); Wanted, the line's part of the range, is LineRows x LineColumns.
  std::uint32_t LineArea(std::uint64_t New, std::uint64_t Wanted, std::uint64_t LineRows,
                         std::uint64_t LineColumns, std::int32_t FirstRow,
                         std::int32_t FirstColumn) const {
    const std::uint32_t Heights = Telescoped(DistinctY, FirstColumn + Lowest(LineColumns),
                                             FirstColumn + Highest(LineColumns));
    if (New == Wanted)
      return Telescoped(DistinctX, FirstRow + Lowest(LineRows), FirstRow + Highest(LineRows)) * Heights;
    std::uint32_t Area = 0;
    for (std::int32_t Row = 0; Row < LineSide; ++Row) {
      std::uint64_t Bits = OctetOf(New, Row);
      if (Bits == 0)
        continue;
      std::uint32_t RowHeights = 0;
      if (Bits == LineColumns)
        RowHeights = Heights;
      else
        for (; Bits != 0; Bits &= Bits - 1)
          RowHeights += IntervalLength(DistinctY, FirstColumn + Lowest(Bits) + 1);
      Area += IntervalLength(DistinctX, FirstRow + Row + 1) * RowHeights;
    }
    return Area;
  }
};

} // namespace

void MarkRectangle(CellGrid &Covered, const CoordTable &DistinctX, const CoordTable &DistinctY,
                   std::int32_t LowX, std::int32_t HighX, std::int32_t LowY, std::int32_t HighY,
                   std::uint32_t &TotalArea) {
  assert(1 <= LowX && LowX <= MaxPoints && 1 <= HighX && HighX <= MaxPoints);
  assert(1 <= LowY && LowY <= MaxPoints && 1 <= HighY && HighY <= MaxPoints);
  if (LowX >= HighX || LowY >= HighY)
    return;
  const Range Rows(LowX - 1, HighX - 1), Columns(LowY - 1, HighY - 1);
  // A range one or two tiles across finds its next lines a whole tile further on, past what
  // the hardware guesses; asking ahead keeps several of those misses in flight at once.
  const bool Narrow = Columns.LastTile - Columns.FirstTile <= 1;
  const bool Low = !Narrow && Rows.LastTile - Rows.FirstTile <= 1;
  Marker Marking(Covered, DistinctX, DistinctY);
  for (std::int32_t TileRow = Rows.FirstTile; TileRow <= Rows.LastTile; ++TileRow) {
    if (Narrow && TileRow + PrefetchTiles <= Rows.LastTile)
      for (std::int32_t TileColumn = Columns.FirstTile; TileColumn <= Columns.LastTile; ++TileColumn)
        Marking.Prefetch(TileRow + PrefetchTiles, TileColumn, Rows.InTile(TileRow + PrefetchTiles),
                         Columns.InTile(TileColumn));
    const std::uint64_t RowBits = Rows.InTile(TileRow);
    const std::uint64_t *FullTiles = Covered.FullTiles[TileRow];
    for (std::int32_t Word = Columns.FirstTile / 64; Word <= Columns.LastTile / 64; ++Word)
      for (std::uint64_t Open = ~FullTiles[Word] & Columns.TilesInWord(Word); Open != 0;
           Open &= Open - 1) {
        const std::int32_t TileColumn = Word * 64 + Lowest(Open);
        if (Low && TileColumn + PrefetchTiles <= Columns.LastTile)
          Marking.Prefetch(TileRow, TileColumn + PrefetchTiles, RowBits,
                           Columns.InTile(TileColumn + PrefetchTiles));
        const std::uint64_t ColumnBits = Columns.InTile(TileColumn);
        const TileSummary &Summary = Covered.Summary[CellGrid::TileIndex(TileRow, TileColumn)];
        if ((RowBits & ~Summary.FullRows) == 0 || (ColumnBits & ~Summary.FullColumns) == 0)
          continue;
        TotalArea += Marking.MarkTile(TileRow, TileColumn, RowBits, ColumnBits);
      }
  }
}
