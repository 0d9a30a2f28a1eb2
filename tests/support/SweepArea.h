// The union area the engine is held to: the explainer's exact sweep over the tests' rectangles,
// whole, and reduced modulo 2^32 as the job writes it.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

std::uint64_t ExactArea(const std::vector<Rectangle> &Rectangles);
std::uint32_t UnionAreaModulo32(const std::vector<Rectangle> &Rectangles);
