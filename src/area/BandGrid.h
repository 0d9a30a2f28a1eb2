// The cells' flags, held one band of rows at a time with one bit per cell, and the tables that
// bring each rectangle to the bands it reaches.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "area/CoordTable.h"

// Rows stand for x intervals and columns for y intervals: one fewer than the distinct values.
constexpr std::int32_t MaxCells = MaxPoints - 1;
// Two corners a rectangle: one span for each.
constexpr std::int32_t MaxSpans = MaxPoints / 2;

// A band is as many rows as a word has bits, so that the rows a rectangle covers in a band are
// one word's worth of bits too.
constexpr std::int32_t BandHeight = 64;
constexpr std::int32_t MaxBands = (MaxCells + BandHeight - 1) / BandHeight;
// Aligned blocks of 1, 2, 4, ... bands, as a binary tree: block 1 holds every band, blocks 2k and
// 2k + 1 the two halves of block k, and band b is block Leaves + b.
constexpr std::int32_t BandTreeDepth = 9;
constexpr std::int32_t MaxLeaves = 1 << BandTreeDepth;
static_assert(MaxLeaves >= MaxBands, "a leaf for every band");
constexpr std::int32_t MaxBlocks = 2 * MaxLeaves;
// The bands a rectangle spans from top to bottom make up at most two blocks of each size.
constexpr std::int32_t MaxBlocksPerRectangle = 2 * BandTreeDepth;
static_assert(MaxCells - 1 <= INT16_MAX, "a column fits a run's 16 bits");
static_assert(MaxSpans <= UINT16_MAX, "a column's count of edge parts fits 16 bits");
// A row of cells as words of 64 columns, and the words of a row as bits.
constexpr std::int32_t RowWords = (MaxCells + 63) / 64;
constexpr std::int32_t RowWordGroups = (RowWords + 63) / 64;

// The cells of one rectangle, as the corner lookup gives them: rows LowX..HighX-1 by columns
// LowY..HighY-1, 1-based. Empty when Low >= High on either axis.
struct CellSpan {
  std::int32_t LowX, HighX, LowY, HighY;

  // The same cells 0-based, both ends included, as the grid counts them.
  std::int32_t FirstRow() const { return LowX - 1; }
  std::int32_t LastRow() const { return HighX - 2; }
  std::int32_t FirstColumn() const { return LowY - 1; }
  std::int32_t LastColumn() const { return HighY - 2; }
};

// One span per rectangle, in file order: rectangle k at index k, 1..MaxSpans.
struct SpanTable {
  CellSpan Entry[MaxSpans];

  CellSpan &operator[](std::int32_t Index) {
    assert(1 <= Index && Index <= MaxSpans);
    return Entry[Index - 1];
  }
  const CellSpan &operator[](std::int32_t Index) const {
    assert(1 <= Index && Index <= MaxSpans);
    return Entry[Index - 1];
  }
};

// The flags of the band at hand, and of the columns that rectangles cover over the whole height
// of blocks of bands. A cell of the band is covered when its bit is set in its own row or in
// FullHeight, which holds what rectangles cover over the band's whole height once for all its
// rows: the whole grid as bytes would take 400 MB, a band of bits takes 160 KB and stays in the
// cache. Rows of bits lie as close together as the grid's own width allows, Stride words apart
// (set by Lay), so that a small grid touches few pages; the grid alone says where a row starts.
// What rectangles cover over the whole height of a block of bands is kept as the block's runs of
// columns, in the schedule: a block's row of bits would mostly be zeros.
struct BandGrid {
  // The band's own rows, the flags of rectangles with an edge inside the band: bit c of word w
  // of BandRow(r) is cell (first row of the band + r, 64 * w + c), 0-based.
  std::uint64_t Rows[BandHeight * RowWords];
  // Bit w of group g: word 64 * g + w of the row may hold a flag. Only those words are read.
  std::uint64_t RowWordsUsed[BandHeight][RowWordGroups];
  std::uint64_t FullHeight[RowWords];
  // Bit w of group g: every column of word 64 * g + w is set in FullHeight.
  std::uint64_t FullWords[RowWordGroups];
  // The heights of the columns set in each word of FullHeight, modulo 2^32.
  std::uint32_t FullHeightOfWord[RowWords];
  // PathRow(d): what the blocks of depth 0..d on the band's way to the root cover together. The
  // next band shares the upper part of the way, and only the rest is worked out again.
  std::uint64_t Path[(BandTreeDepth + 1) * RowWords];
  // How many of the band's edge parts lie over each column at the row at hand, while a band is
  // summed by its columns; zero between bands.
  std::uint16_t ColumnCover[MaxCells];
  // Words from one row to the next in Rows and Path: as many as a row of the grid at hand needs.
  std::int32_t Stride;

  void Lay(std::int32_t Columns) { Stride = (Columns + 63) / 64; }
  std::uint64_t *BandRow(std::int32_t Row) { return Rows + std::ptrdiff_t{Row} * Stride; }
  const std::uint64_t *BandRow(std::int32_t Row) const {
    return Rows + std::ptrdiff_t{Row} * Stride;
  }
  std::uint64_t *PathRow(std::int32_t Level) { return Path + std::ptrdiff_t{Level} * Stride; }
};

// Which rectangles reach which band, and which blocks of bands each spans from top to bottom.
struct BandSchedule {
  // What the rectangles with an edge inside band b, which they do not cover from top to bottom,
  // cover of it, in ascending order of first column: AtBand[BandStart[b]..BandStart[b + 1] - 1].
  std::int32_t BandStart[MaxBands + 1];
  struct BandPart {
    // Rows counted from the band's first, columns from the grid's first; both ends included.
    std::int32_t Top, Bottom, LowColumn, HighColumn;
  } AtBand[2 * MaxSpans];
  // The columns of the rectangles spanning block k from top to bottom, merged into runs in
  // ascending order: Runs[BlockStart[k]..RunEnd[k] - 1]. Each rectangle is put there by the
  // counting sort by block, in order of first column, and the block's entries then merge in
  // place: never more runs than rectangles, at four bytes a run.
  struct ColumnRun {
    std::int16_t Low, High;
  };
  std::int32_t BlockStart[MaxBlocks + 1];
  std::int32_t RunEnd[MaxBlocks];
  ColumnRun Runs[MaxBlocksPerRectangle * MaxSpans];
  // A band's edge parts by the row where each begins or ends, while it is summed by its columns:
  // 2 * part for a beginning, 2 * part + 1 for the row after its end.
  std::int32_t RowEvents[2 * MaxSpans];
  // The rectangles in ascending order of their first column.
  std::int32_t ByFirstColumn[MaxSpans];
  // Counting-sort tallies, by band, by block and by first column.
  std::int32_t Tally[MaxPoints + 1];
};
