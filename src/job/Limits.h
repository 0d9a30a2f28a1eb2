// The job's capacity and the run-time error of a count beyond it: what the explainer must know
// of the job to predict it, apart from its tables.
#pragma once

#include <cstdint>

constexpr std::int32_t MaxRectangles = 10000;
constexpr std::int32_t CapacityError = 201;
