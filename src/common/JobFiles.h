// What both programs must agree on about the job's files: their names and the capacity, with
// the run-time error of a count beyond it. The explainer predicts the job from these alone.
#pragma once

#include <cstdint>

constexpr const char *RectangleFileName = "Taldevon.DAT";
constexpr const char *ResultFileName = "Taldevon.SOL";

constexpr std::int32_t MaxRectangles = 10000;
// The job's numbers are signed 32-bit, and it writes the area modulo 2^AreaBits.
constexpr int NumberBits = 32;
constexpr int AreaBits = 32;
constexpr std::int32_t CapacityError = 201;
