#include "support/EngineArea.h"

#include <memory>
#include <stdexcept>

#include "area/UnionArea.h"

std::uint64_t EngineArea(const std::vector<Rectangle> &Rectangles) {
  if (Rectangles.size() > static_cast<std::size_t>(MaxAreaRectangles))
    throw std::length_error("more rectangles than the engine takes");
  auto Tables = std::make_unique_for_overwrite<AreaTables>();
  std::int32_t Slot = 0;
  for (const Rectangle &Each : Rectangles) {
    Tables->SetCorner(Slot++, Each.X1, Each.Y1);
    Tables->SetCorner(Slot++, Each.X2, Each.Y2);
  }
  return UnionArea(*Tables, static_cast<std::int32_t>(Rectangles.size()));
}
