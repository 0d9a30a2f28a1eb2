// The engine on tables of the caller's own, from a list of rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

// The exact area; throws std::length_error above the engine's capacity.
std::uint64_t EngineArea(const std::vector<Rectangle> &Rectangles);
