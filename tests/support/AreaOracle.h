// An independent answer for the union area: a sweep over x with a segment tree over y, exact in
// 64-bit arithmetic and reduced modulo 2^32 only at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

std::uint32_t UnionAreaBySweep(const std::vector<Rectangle> &Rectangles);
