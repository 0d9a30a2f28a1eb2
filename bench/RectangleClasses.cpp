#include "RectangleClasses.h"

#include "support/RectangleSets.h"

#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();

using Random = std::mt19937_64;

std::int64_t Between(Random &Rng, std::int64_t Low, std::int64_t High) {
  return std::uniform_int_distribution<std::int64_t>(Low, High)(Rng);
}

Rectangle Make(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2) {
  return {static_cast<std::int32_t>(X1), static_cast<std::int32_t>(Y1),
          static_cast<std::int32_t>(X2), static_cast<std::int32_t>(Y2)};
}

// Written out rather than std::shuffle, whose steps the library may choose.
template <typename T> void Shuffle(std::vector<T> &Items, Random &Rng) {
  for (std::size_t Index = Items.size(); Index > 1; --Index)
    std::swap(
        Items[Index - 1],
        Items[static_cast<std::size_t>(Between(Rng, 0, static_cast<std::int64_t>(Index) - 1))]);
}

std::vector<Rectangle> Uniform(std::int64_t Count, Random &Rng) {
  // Corners stay in the order drawn, so both orders of each side are read.
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index)
    Out.push_back(Make(Between(Rng, Min, Max), Between(Rng, Min, Max), Between(Rng, Min, Max),
                       Between(Rng, Min, Max)));
  return Out;
}

std::vector<Rectangle> Tiny(std::int64_t Count, Random &Rng) {
  constexpr std::int64_t Widest = 4;
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index) {
    std::int64_t X = Between(Rng, Min, Max - Widest), Y = Between(Rng, Min, Max - Widest);
    Out.push_back(Make(X, Y, X + Between(Rng, 1, Widest), Y + Between(Rng, 1, Widest)));
  }
  return Out;
}

std::vector<Rectangle> Nested(std::int64_t Count, Random &Rng) {
  // Each side starts within Step of its limit and moves in by at most Step per rectangle, so
  // the two sides of an axis never meet: 2 * (Count + 1) * Step < Max - Min. The outer
  // rectangle is drawn too, so that the area is not the same for every seed.
  std::int64_t Step = (Max - Min - 1) / (2 * Count + 3);
  if (Count > 0 && Step < 1)
    throw std::invalid_argument("nested: too many rectangles to shrink strictly");
  std::int64_t X1 = Min + Between(Rng, 0, Step), Y1 = Min + Between(Rng, 0, Step);
  std::int64_t X2 = Max - Between(Rng, 0, Step), Y2 = Max - Between(Rng, 0, Step);
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index) {
    Out.push_back(Make(X1, Y1, X2, Y2));
    X1 += Between(Rng, 1, Step);
    Y1 += Between(Rng, 1, Step);
    X2 -= Between(Rng, 1, Step);
    Y2 -= Between(Rng, 1, Step);
  }
  return Out;
}

std::vector<Rectangle> Strips(std::int64_t Count, Random &Rng) {
  // Thin enough that a band seldom holds another strip's edge, so a strip is a row or a column
  // of one or two cells across the whole grid.
  constexpr std::int64_t Thickest = 16;
  std::vector<char> Horizontal(static_cast<std::size_t>(Count));
  for (std::int64_t Index = 0; Index < Count; ++Index)
    Horizontal[static_cast<std::size_t>(Index)] = static_cast<char>(Index < Count / 2);
  Shuffle(Horizontal, Rng);
  std::vector<Rectangle> Out;
  for (char IsHorizontal : Horizontal) {
    std::int64_t Low = Between(Rng, Min, Max - Thickest);
    std::int64_t High = Low + Between(Rng, 1, Thickest);
    Out.push_back(IsHorizontal ? Make(Min, Low, Max, High) : Make(Low, Min, High, Max));
  }
  return Out;
}

std::vector<Rectangle> Identical(std::int64_t Count, Random &Rng) {
  Rectangle Big = Make(Between(Rng, Min, Min / 2), Between(Rng, Min, Min / 2),
                       Between(Rng, Max / 2, Max), Between(Rng, Max / 2, Max));
  return std::vector<Rectangle>(static_cast<std::size_t>(Count), Big);
}

std::vector<Rectangle> Lattice(std::int64_t Count, Random &Rng) {
  // About four lattice cells per rectangle: overlaps happen, yet much stays single-covered, and
  // every edge is shared with the lattice lines other rectangles use.
  std::int64_t Side = 2;
  while (Side * Side < 4 * Count)
    ++Side;
  std::int64_t Spacing =
      std::min<std::int64_t>(Between(Rng, 1000, 100000), (Max - Min) / (Side + 1));
  std::int64_t Origin = Between(Rng, Min, Max - Side * Spacing);
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index) {
    std::int64_t I = Between(Rng, 0, Side - 1), J = Between(Rng, 0, Side - 1);
    std::int64_t Wide = std::min(Between(Rng, 1, 3), Side - I);
    std::int64_t High = std::min(Between(Rng, 1, 3), Side - J);
    Out.push_back(Make(Origin + I * Spacing, Origin + J * Spacing, Origin + (I + Wide) * Spacing,
                       Origin + (J + High) * Spacing));
  }
  return Out;
}

std::vector<Rectangle> Overflow(std::int64_t Count, Random &Rng) {
  // Every side runs from near the lowest to near the highest value, so each width and height
  // exceeds 2^32 - 2002 and the sum of the areas wraps modulo 2^32 many times over.
  constexpr std::int64_t Band = 1000;
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index)
    Out.push_back(Make(Between(Rng, Min, Min + Band), Between(Rng, Min, Min + Band),
                       Between(Rng, Max - Band, Max), Between(Rng, Max - Band, Max)));
  return Out;
}

// Tall columns, one y interval thick and Count x intervals long, in random order: each new
// cell of a rectangle lies in a row of its own. The generator the tests use too.
std::vector<Rectangle> Tall(std::int64_t Count, Random &Rng) {
  if (Count == 0)
    return {};
  return TallColumns(Count, Rng);
}

// The same with x and y swapped: each new cell lies in a column of its own.
std::vector<Rectangle> Flat(std::int64_t Count, Random &Rng) {
  std::vector<Rectangle> Out = Tall(Count, Rng);
  for (Rectangle &R : Out)
    R = {R.Y1, R.X1, R.Y2, R.X2};
  return Out;
}

// The worst case found for the tiled grid: tall rectangles two columns wide, each sharing a
// column with each neighbour, in random order. Every cache line a rectangle reaches holds new
// cells, yet up to half of what it tests is already covered and no line, row or column of a
// tile fills until both neighbours have come. Tune it here alone.
std::vector<Rectangle> Worst(std::int64_t Count, Random &Rng) {
  if (Count == 0)
    return {};
  const std::int64_t Step = (Max - Min) / (2 * Count + 2);
  std::vector<std::int64_t> Starts(static_cast<std::size_t>(Count)), Columns(Starts.size());
  for (std::size_t Index = 0; Index < Starts.size(); ++Index)
    Starts[Index] = Columns[Index] = static_cast<std::int64_t>(Index);
  Shuffle(Starts, Rng);
  Shuffle(Columns, Rng);
  std::vector<Rectangle> Out;
  for (std::size_t Index = 0; Index < Starts.size(); ++Index) {
    std::int64_t X1 = Min + Starts[Index] * Step;
    std::int64_t Y1 = Min + Columns[Index] * Step;
    Out.push_back(Make(X1, Y1, X1 + Count * Step, Y1 + 2 * Step));
  }
  return Out;
}

// Rectangles along the diagonal, each corner past the one before: rectangle k starts where
// k - 1 ended or further on. Read in file order, both corner tables come to the sort already
// sorted, the input on which a partition sort that takes its pivot from one end of the range
// turns quadratic. Neighbours may share an edge, so the distinct lists drop some values.
std::vector<Rectangle> Ascending(std::int64_t Count, Random &Rng) {
  constexpr std::int64_t LongestStep = 32;
  if (Count > (Max - Min) / LongestStep)
    throw std::invalid_argument("ascending: too many rectangles for the range");
  std::int64_t Corner = Between(Rng, Min, Max - Count * LongestStep);
  std::vector<Rectangle> Out;
  for (std::int64_t Index = 0; Index < Count; ++Index) {
    const std::int64_t Step = Between(Rng, 16, LongestStep);
    Out.push_back(
        Make(Corner, Corner, Corner + Between(Rng, 1, Step), Corner + Between(Rng, 1, Step)));
    Corner += Step;
  }
  return Out;
}

// Short, wide rectangles in random order: each exactly 20 to 40 rows (x intervals) deep and a
// quarter to three quarters of the range wide in y, so that nearly every band of 64 rows holds
// the edges of some fifty rectangles, each over thousands of columns. Rows come in groups of
// 2 * Deep x values, rectangle j of a group running from the group's value j to value j + Deep,
// so that each x value is one rectangle's edge and every rectangle spans exactly Deep rows.
std::vector<Rectangle> ShortWide(std::int64_t Count, Random &Rng) {
  constexpr std::int64_t Shallowest = 20, Deepest = 40;
  const std::int64_t Step = (Max - Min) / (2 * Count + 2);
  const std::int64_t Range = Max - Min;
  std::vector<Rectangle> Out;
  for (std::int64_t Slot = 0, Left = Count; Left > 0;) {
    std::int64_t Deep = std::min(Between(Rng, Shallowest, Deepest), Left);
    // No shallow group at the end: the last takes what is left, or leaves the next the least.
    if (Left - Deep < Shallowest)
      Deep = Left <= Deepest ? Left : Left - Shallowest;
    for (std::int64_t Index = 0; Index < Deep; ++Index) {
      // Anywhere within its slot, so that widths vary while the order of the x values holds.
      const std::int64_t X1 = Min + (Slot + Index) * Step + Between(Rng, 0, Step - 1);
      const std::int64_t X2 = Min + (Slot + Index + Deep) * Step + Between(Rng, 0, Step - 1);
      const std::int64_t Wide = Between(Rng, Range / 4, 3 * Range / 4);
      const std::int64_t Y1 = Between(Rng, Min, Max - Wide);
      Out.push_back(Make(X1, Y1, X2, Y1 + Wide));
    }
    Slot += 2 * Deep;
    Left -= Deep;
  }
  Shuffle(Out, Rng);
  return Out;
}

// ----------------------------------------------------------------------------------------------

struct ClassEntry {
  const char *Name;
  std::vector<Rectangle> (*Make)(std::int64_t, Random &);
};

constexpr ClassEntry Classes[] = {
    {"uniform", Uniform},   {"tiny", Tiny},           {"nested", Nested},
    {"strips", Strips},     {"tall", Tall},           {"flat", Flat},
    {"worst", Worst},       {"identical", Identical}, {"lattice", Lattice},
    {"overflow", Overflow}, {"ascending", Ascending}, {"shortwide", ShortWide},
};

} // namespace

const std::vector<std::string> &RectangleClassNames() {
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> List;
    for (const ClassEntry &Entry : Classes)
      List.emplace_back(Entry.Name);
    return List;
  }();
  return Names;
}

bool IsRectangleClass(const std::string &Name) {
  return std::any_of(std::begin(Classes), std::end(Classes),
                     [&](const ClassEntry &Entry) { return Name == Entry.Name; });
}

std::vector<Rectangle> GenerateRectangles(const std::string &ClassName, std::int64_t Count,
                                          std::uint64_t Seed) {
  if (Count < 0)
    throw std::invalid_argument("the count must not be negative");
  for (const ClassEntry &Entry : Classes)
    if (ClassName == Entry.Name) {
      Random Rng(Seed);
      return Entry.Make(Count, Rng);
    }
  throw std::invalid_argument("unknown class: " + ClassName);
}
