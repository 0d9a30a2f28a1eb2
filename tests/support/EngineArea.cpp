/*
 * Copies a rectangle list into heap-allocated engine tables and runs the union-area engine on
 * them. It runs either with the engine's own choice of axis or, after ranking corners, with the
 * sweep tree forced onto a given axis.
 */
#include "support/EngineArea.h"

#include <memory>
#include <stdexcept>

#include "area/UnionArea.h"

namespace {

std::unique_ptr<AreaTables> TablesWith(const std::vector<Rectangle> &Rectangles) {
  if (Rectangles.size() > static_cast<std::size_t>(MaxAreaRectangles))
    throw std::length_error("more rectangles than the engine takes");
  // Members start default-initialized; SetRectangles fills them.
  auto Tables = std::make_unique_for_overwrite<AreaTables>();
  SetRectangles(*Tables, Rectangles);
  return Tables;
}

} // namespace

std::uint64_t EngineArea(const std::vector<Rectangle> &Rectangles) {
  auto Tables = TablesWith(Rectangles);
  return UnionArea(*Tables, static_cast<std::int32_t>(Rectangles.size()));
}

std::uint64_t EngineAreaWithTreeOn(const std::vector<Rectangle> &Rectangles, Axis TreeAxis) {
  auto Tables = TablesWith(Rectangles);
  const auto Count = static_cast<std::int32_t>(Rectangles.size());
  RankCorners(*Tables, Count);
  return SweepUnionArea(*Tables, Count, TreeAxis);
}
