#include "support/SweepArea.h"

#include <algorithm>

namespace {

struct Edge {
  std::int64_t X;
  std::int32_t Change;   // +1 where a rectangle begins, -1 where it ends
  std::size_t Low, High; // its y span as indices into the distinct y values
};

// Node k covers the elementary y intervals Low..High-1; Length is how much of that is covered.
class SegmentTree {
public:
  explicit SegmentTree(const std::vector<std::int64_t> &DistinctYs)
      : Ys(DistinctYs), Cover(4 * DistinctYs.size() + 4, 0), Length(4 * DistinctYs.size() + 4, 0) {}

  void Add(std::size_t Low, std::size_t High, std::int32_t Change) {
    Update(1, 0, Ys.size() - 1, Low, High, Change);
  }
  std::uint64_t Covered() const { return Length[1]; }

private:
  const std::vector<std::int64_t> &Ys;
  std::vector<std::int32_t> Cover;
  std::vector<std::uint64_t> Length;

  void Update(std::size_t Node, std::size_t Low, std::size_t High, std::size_t From, std::size_t To,
              std::int32_t Change) {
    if (To <= Low || High <= From)
      return;
    if (From <= Low && High <= To) {
      Cover[Node] += Change;
    } else {
      std::size_t Middle = (Low + High) / 2;
      Update(2 * Node, Low, Middle, From, To, Change);
      Update(2 * Node + 1, Middle, High, From, To, Change);
    }
    if (Cover[Node] > 0)
      Length[Node] = static_cast<std::uint64_t>(Ys[High] - Ys[Low]);
    else if (High - Low == 1)
      Length[Node] = 0;
    else
      Length[Node] = Length[2 * Node] + Length[2 * Node + 1];
  }
};

} // namespace

std::uint64_t ExactArea(const std::vector<Rectangle> &Rectangles) {
  std::vector<std::int64_t> Ys;
  for (const Rectangle &Each : Rectangles) {
    Ys.push_back(Each.Y1);
    Ys.push_back(Each.Y2);
  }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  auto YIndex = [&](std::int64_t Y) {
    return static_cast<std::size_t>(std::lower_bound(Ys.begin(), Ys.end(), Y) - Ys.begin());
  };

  std::vector<Edge> Edges;
  for (const Rectangle &Each : Rectangles) {
    std::int64_t LowX = std::min(Each.X1, Each.X2), HighX = std::max(Each.X1, Each.X2);
    std::int64_t LowY = std::min(Each.Y1, Each.Y2), HighY = std::max(Each.Y1, Each.Y2);
    if (LowX == HighX || LowY == HighY)
      continue;
    Edges.push_back({LowX, +1, YIndex(LowY), YIndex(HighY)});
    Edges.push_back({HighX, -1, YIndex(LowY), YIndex(HighY)});
  }
  if (Edges.empty())
    return 0;
  std::sort(Edges.begin(), Edges.end(),
            [](const Edge &Left, const Edge &Right) { return Left.X < Right.X; });

  SegmentTree Tree(Ys);
  std::uint64_t Area = 0;
  for (std::size_t Index = 0; Index < Edges.size(); ++Index) {
    if (Index > 0)
      // Below 2^64: the covered length times the width never exceeds the 2^32 by 2^32 plane.
      Area += Tree.Covered() * static_cast<std::uint64_t>(Edges[Index].X - Edges[Index - 1].X);
    Tree.Add(Edges[Index].Low, Edges[Index].High, Edges[Index].Change);
  }
  return Area;
}

std::uint32_t UnionAreaModulo32(const std::vector<Rectangle> &Rectangles) {
  // The sum is exact in 64 bits; the job keeps its low 32.
  return static_cast<std::uint32_t>(ExactArea(Rectangles));
}
