// The engine on tables of the caller's own, from a list of rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "area/UnionArea.h"
#include "support/Rectangle.h"

// The exact area; throws std::length_error above the engine's capacity.
std::uint64_t EngineArea(const std::vector<Rectangle> &Rectangles);

// The same with the tree on the given axis, not the one the engine would choose.
std::uint64_t EngineAreaWithTreeOn(const std::vector<Rectangle> &Rectangles, Axis TreeAxis);
