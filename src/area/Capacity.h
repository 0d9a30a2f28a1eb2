// How much the area engine's fixed tables hold.
#pragma once

#include <cstdint>

// Two corners a rectangle.
constexpr std::int32_t MaxAreaRectangles = 10000;
constexpr std::int32_t MaxPoints = 2 * MaxAreaRectangles;
