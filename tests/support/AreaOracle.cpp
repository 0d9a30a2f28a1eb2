/*
 * Computes the area of a union of axis-aligned rectangles by sweeping over x. Each rectangle gives
 * an opening and a closing event, and a segment tree over the sorted distinct y values tracks how
 * much of the y axis is covered between consecutive events. The covered length times each x gap is
 * summed, and the total is cut to 32 bits on return.
 */
#include "support/AreaOracle.h"

#include <algorithm>

namespace {

struct Event {
  std::int64_t X;
  int Delta;
  std::int64_t Low, High;
};

class CoverTree {
public:
  explicit CoverTree(std::vector<std::int64_t> Ys)
      : Ys(std::move(Ys)), Count(4 * this->Ys.size()), Length(4 * this->Ys.size()) {}

  void Add(std::int64_t Low, std::int64_t High, int Delta) {
    // Bounds map to indices in Ys by lower_bound; with Ys {0,2,5}, adding [0,5) gives From 0 and
    // To 2, so the root, which spans 0..2, gets Count 1 and Length 5.
    std::size_t From = Position(Low), To = Position(High);
    if (From < To)
      Add(1, 0, Ys.size() - 1, From, To, Delta);
  }
  std::uint64_t Covered() const { return Ys.size() < 2 ? 0 : Length[1]; }

private:
  std::vector<std::int64_t> Ys;
  std::vector<int> Count;
  std::vector<std::uint64_t> Length;

  std::size_t Position(std::int64_t Y) const {
    return static_cast<std::size_t>(std::lower_bound(Ys.begin(), Ys.end(), Y) - Ys.begin());
  }
  // Node covers the elementary intervals Left..Right-1 (between Ys[Left] and Ys[Right]).
  void Add(std::size_t Node, std::size_t Left, std::size_t Right, std::size_t From,
           std::size_t To, int Delta) {
    if (To <= Left || Right <= From)
      return;
    if (From <= Left && Right <= To) {
      Count[Node] += Delta;
    } else {
      std::size_t Middle = (Left + Right) / 2;
      Add(2 * Node, Left, Middle, From, To, Delta);
      Add(2 * Node + 1, Middle, Right, From, To, Delta);
    }
    // A counted node is wholly covered; otherwise a leaf covers nothing and an inner node sums its
    // children.
    if (Count[Node] > 0)
      Length[Node] = static_cast<std::uint64_t>(Ys[Right] - Ys[Left]);
    else if (Right - Left == 1)
      Length[Node] = 0;
    else
      Length[Node] = Length[2 * Node] + Length[2 * Node + 1];
  }
};

} // namespace

std::uint32_t UnionAreaBySweep(const std::vector<Rectangle> &Rectangles) {
  std::vector<Event> Events;
  std::vector<std::int64_t> Ys;
  for (const Rectangle &R : Rectangles) {
    std::int64_t X1 = std::min(R.X1, R.X2), X2 = std::max(R.X1, R.X2);
    std::int64_t Y1 = std::min(R.Y1, R.Y2), Y2 = std::max(R.Y1, R.Y2);
    // Rectangles of zero width or height add no area and no events.
    if (X1 == X2 || Y1 == Y2)
      continue;
    Events.push_back({X1, +1, Y1, Y2});
    Events.push_back({X2, -1, Y1, Y2});
    Ys.push_back(Y1);
    Ys.push_back(Y2);
  }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  // Only x orders the events; events that share an x have a zero gap between them, so their
  // relative order adds no area.
  std::sort(Events.begin(), Events.end(),
            [](const Event &A, const Event &B) { return A.X < B.X; });
  CoverTree Tree(Ys);
  // Widths and lengths are below 2^32, so each product fits in 64 bits; the sum wraps modulo
  // 2^64, which keeps its low 32 bits exact.
  std::uint64_t Area = 0;
  for (std::size_t Index = 0; Index < Events.size(); ++Index) {
    if (Index > 0)
      Area += static_cast<std::uint64_t>(Events[Index].X - Events[Index - 1].X) * Tree.Covered();
    Tree.Add(Events[Index].Low, Events[Index].High, Events[Index].Delta);
  }
  return static_cast<std::uint32_t>(Area);
}
