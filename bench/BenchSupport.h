// What the benchmark programs share beyond the test suite's rectangle sets, the engine on
// tables of its own and the references: the scratch file and the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineArea.h"
#include "support/MarkCellByCell.h"
#include "support/RectangleSets.h"
#include "support/SweepArea.h"

// Above this many cell tests the plain cell-by-cell marking is not run: it would take minutes.
inline constexpr double PlainCellTestLimit = 2e9;

// Writes Text to Path; throws std::runtime_error on failure.
void WriteWholeFile(const std::string &Path, const std::string &Text);

// Seconds on the monotonic clock, for differences only.
double MonotonicSeconds();
