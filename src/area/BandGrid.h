// The cells' flags, held one band of rows at a time with one bit per cell, and the tables that
// bring each rectangle to the bands it reaches.
#pragma once

#include <cassert>
#include <cstdint>

#include "area/CoordTable.h"

// Rows stand for x intervals and columns for y intervals: one fewer than the distinct values.
constexpr std::int32_t MaxCells = MaxPoints - 1;
constexpr std::int32_t MaxRectangles = MaxPoints / 2;

// A band is as many rows as a word has bits, so that the rows a rectangle covers in a band are
// one word's worth of bits too.
constexpr std::int32_t BandHeight = 64;
constexpr std::int32_t MaxBands = (MaxCells + BandHeight - 1) / BandHeight;
// A row of cells as words of 64 columns, and the words of a row as bits.
constexpr std::int32_t RowWords = (MaxCells + 63) / 64;
constexpr std::int32_t RowWordGroups = (RowWords + 63) / 64;

// The cells of one rectangle, as the corner lookup gives them: rows LowX..HighX-1 by columns
// LowY..HighY-1, 1-based. Empty when Low >= High on either axis.
struct CellSpan {
  std::int32_t LowX, HighX, LowY, HighY;
};

// One span per rectangle, in file order: rectangle k at index k, 1..MaxRectangles.
struct SpanTable {
  CellSpan Entry[MaxRectangles];

  CellSpan &operator[](std::int32_t Index) {
    assert(1 <= Index && Index <= MaxRectangles);
    return Entry[Index - 1];
  }
  const CellSpan &operator[](std::int32_t Index) const {
    assert(1 <= Index && Index <= MaxRectangles);
    return Entry[Index - 1];
  }
};

// Covered: the flags of the band at hand, zero between bands. A cell of the band is covered
// when its bit is set in its own row or in FullHeight, which holds what rectangles cover over
// the band's whole height once for all its rows: a 20000-row grid of bytes would take 400 MB,
// a band of bits takes 160 KB and stays in the cache.
struct BandGrid {
  // Bit c of word w of row r: cell (first row of the band + r, 64 * w + c), 0-based.
  std::uint64_t Rows[BandHeight][RowWords];
  // Bit w of group g: word 64 * g + w of the row may hold a flag. Only those words are read.
  std::uint64_t RowWordsUsed[BandHeight][RowWordGroups];
  std::uint64_t FullHeight[RowWords];
  // Bit w of group g: every column of word 64 * g + w is set in FullHeight.
  std::uint64_t FullWords[RowWordGroups];
  // The heights of the columns set in each word of FullHeight, modulo 2^32.
  std::uint32_t FullHeightOfWord[RowWords];
};

// Which rectangles reach which band, and in what order the full-height parts are taken.
struct BandSchedule {
  // The rectangles with an edge in band b: AtBand[BandStart[b]..BandStart[b + 1] - 1].
  std::int32_t BandStart[MaxBands + 1];
  std::int32_t AtBand[2 * MaxRectangles];
  // The columns of the rectangles in ascending order of their first column (0-based, both
  // included), and the place of each rectangle in that order.
  struct ColumnRange {
    std::int32_t Low, High;
  } ColumnsByLow[MaxRectangles];
  std::int32_t PlaceByLowY[MaxRectangles];
  // Bit p: rectangle ByLowY[p] covers the band at hand over its whole height.
  std::uint64_t Spanning[(MaxRectangles + 63) / 64];
  // Counting-sort tallies, by band and by LowY.
  std::int32_t Tally[MaxPoints + 1];
};
