// A textbook sweep line, apart from the engine: a recursive segment tree over the distinct y
// values, edges sorted by x. The reference the job's area is checked against where the
// cell-by-cell marking would be too slow, and the sweep-line peer of the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

// The exact area, and its low 32 bits as the job writes them.
std::uint64_t ExactArea(const std::vector<Rectangle> &Rectangles);
std::uint32_t UnionAreaModulo32(const std::vector<Rectangle> &Rectangles);
