// The reference the engine is held to: the rectangles' distinct coordinates cut the plane into
// cells, and every cell of every rectangle is tested on its own in a grid of one byte per cell,
// in file order, its area added the first time it is marked. Plain and slow on purpose, and
// built on nothing of the engine's.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

// Above this many cells the grid is not built.
inline constexpr std::uint64_t MaxReferenceCells = std::uint64_t{1} << 28;

// The exact area; throws std::length_error when the grid would have more than MaxCells cells.
std::uint64_t CellByCellArea(const std::vector<Rectangle> &Rectangles,
                             std::uint64_t MaxCells = MaxReferenceCells);

// How many cells the marking tests: the sum over the rectangles of their cells.
double CellByCellTests(const std::vector<Rectangle> &Rectangles);
