#include "support/SweepArea.h"

#include "explain/Explain.h"

std::uint64_t ExactArea(const std::vector<Rectangle> &Rectangles) {
  std::vector<ReadRectangle> Read;
  Read.reserve(Rectangles.size());
  for (const Rectangle &Each : Rectangles)
    Read.push_back({.X1 = Each.X1, .Y1 = Each.Y1, .X2 = Each.X2, .Y2 = Each.Y2, .Offset = 0});
  return ExactUnionArea(Read);
}

std::uint32_t UnionAreaModulo32(const std::vector<Rectangle> &Rectangles) {
  // The sum is exact in 64 bits; the job keeps its low 32.
  return static_cast<std::uint32_t>(ExactArea(Rectangles));
}
