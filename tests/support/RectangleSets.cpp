/*
 * Makes and loads rectangle sets for the tests. RectangleFileText writes a set in the plain file
 * form, and RectanglesFromFile reads that form back. RandomRectangles and TallColumns draw sets
 * from a generator the caller passes, so a set follows that generator's state.
 */
#include "support/RectangleSets.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

std::string RectangleFileText(const std::vector<Rectangle> &Rectangles) {
  std::string Text = std::to_string(Rectangles.size()) + "\n";
  for (const Rectangle &R : Rectangles)
    Text += std::to_string(R.X1) + " " + std::to_string(R.Y1) + " " + std::to_string(R.X2) + " " +
            std::to_string(R.Y2) + "\n";
  return Text;
}

std::vector<Rectangle> RectanglesFromFile(const std::string &Path) {
  // Binary mode keeps the CR of a CR LF line inside the line; strtoll stops before it, so CR LF
  // files read like LF ones.
  std::ifstream In(Path, std::ios::binary);
  if (!In)
    throw std::runtime_error("cannot open " + Path);
  std::string Line;
  std::getline(In, Line);
  char *CountEnd = nullptr;
  long long Count = std::strtoll(Line.c_str(), &CountEnd, 10);
  // Only a first line with no number is refused. A zero or negative count reads no rectangles, and
  // lines past the count are never read.
  if (CountEnd == Line.c_str())
    throw std::runtime_error(Path + ": no count on the first line");
  std::vector<Rectangle> Rectangles;
  for (long long Index = 0; Index < Count; ++Index) {
    if (!std::getline(In, Line))
      throw std::runtime_error(Path + ": fewer rectangles than the count says");
    const char *Cursor = Line.c_str();
    long long Value[4];
    for (long long &Number : Value) {
      char *End = nullptr;
      // Cleared before each call because strtoll sets ERANGE on overflow but never clears it. The
      // range check then refuses values that fit a long long but not 32 bits. Text after the
      // fourth number is ignored.
      errno = 0;
      Number = std::strtoll(Cursor, &End, 10);
      if (End == Cursor || errno != 0 || Number < std::numeric_limits<std::int32_t>::min() ||
          Number > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(Path + ": bad number on rectangle line " +
                                 std::to_string(Index + 1));
      Cursor = End;
    }
    Rectangles.push_back({static_cast<std::int32_t>(Value[0]), static_cast<std::int32_t>(Value[1]),
                          static_cast<std::int32_t>(Value[2]),
                          static_cast<std::int32_t>(Value[3])});
  }
  return Rectangles;
}

std::vector<Rectangle> RandomRectangles(RectangleShape Shape, int Count, std::mt19937 &Random) {
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  // The cast keeps the value only while Low and High lie within the 32-bit range.
  auto Between = [&](std::int64_t Low, std::int64_t High) {
    return static_cast<std::int32_t>(
        std::uniform_int_distribution<std::int64_t>(Low, High)(Random));
  };
  // Returns two different values, low first, redrawing the second until it differs; it needs Low <
  // High, or the loop never ends.
  auto Ordered = [&](std::int64_t Low, std::int64_t High) {
    std::int32_t A = Between(Low, High), B = Between(Low, High);
    while (A == B)
      B = Between(Low, High);
    return std::pair{std::min(A, B), std::max(A, B)};
  };
  std::vector<Rectangle> Rectangles;
  for (int Index = 0; Index < Count; ++Index) {
    Rectangle R{};
    switch (Shape) {
    case RectangleShape::Crowded:
    case RectangleShape::Wide:
    case RectangleShape::NearLimits: {
      std::int64_t Low = Shape == RectangleShape::Crowded ? -20 : Min;
      std::int64_t High = Shape == RectangleShape::Crowded ? 20 : Max;
      // NearLimits keeps x over the whole range but puts y in the lowest 1001 values for even
      // indices and the highest 1001 for odd ones.
      if (Shape == RectangleShape::NearLimits && Index % 2 == 0)
        High = Min + 1000;
      else if (Shape == RectangleShape::NearLimits)
        Low = Max - 1000;
      auto [X1, X2] = Ordered(Shape == RectangleShape::NearLimits ? Min : Low,
                              Shape == RectangleShape::NearLimits ? Max : High);
      auto [Y1, Y2] = Ordered(Low, High);
      R = {X1, Y1, X2, Y2};
      break;
    }
    case RectangleShape::Nested: {
      std::int64_t Step = 200000;
      // Index 0 spans the whole 32-bit plane, and each later rectangle is 200000 in from the one
      // before on every side.
      R = {static_cast<std::int32_t>(Min + Index * Step),
           static_cast<std::int32_t>(Min + Index * Step),
           static_cast<std::int32_t>(Max - Index * Step),
           static_cast<std::int32_t>(Max - Index * Step)};
      break;
    }
    case RectangleShape::Identical:
      R = {-1000000000, -7, 2000000000, 123456789};
      break;
    case RectangleShape::Lattice: {
      // Edges fall on multiples of 1000 between 0 and 33000. Each rectangle is one cell wide and
      // one to three tall, so neighbours share edges or overlap.
      std::int32_t Cell = 1000, X = Between(0, 30), Y = Between(0, 30);
      R = {X * Cell, Y * Cell, (X + 1) * Cell, (Y + Between(1, 3)) * Cell};
      break;
    }
    case RectangleShape::Reversed: {
      auto [X1, X2] = Ordered(-50, 50);
      auto [Y1, Y2] = Ordered(-50, 50);
      // Order picks the corner order. 0 reverses both axes, 1 and 3 reverse x, and 2 reverses y. 4
      // gives zero width with y reversed, and 5 gives zero height with x reversed. None lists both
      // axes low first.
      int Order = Between(0, 5);
      if (Order == 4)
        X2 = X1; // zero width
      if (Order == 5)
        Y2 = Y1; // zero height
      R = Order % 2 ? Rectangle{X2, Y1, X1, Y2} : Rectangle{X1, Y2, X2, Y1};
      if (Order == 0)
        R = {X2, Y2, X1, Y1};
      break;
    }
    case RectangleShape::Tiny: {
      // Starting at most at Max - 3 keeps X + 3 and Y + 3 within 32 bits.
      std::int32_t X = Between(Min, Max - 3), Y = Between(Min, Max - 3);
      R = {X, Y, X + Between(1, 3), Y + Between(1, 3)};
      break;
    }
    }
    Rectangles.push_back(R);
  }
  return Rectangles;
}

std::vector<Rectangle> TallColumns(std::int64_t Count, std::mt19937_64 &Random) {
  constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
  // Step splits the span of 2^32 - 1 into 2 * Count + 2 equal parts; Count = 2 gives 4294967295 /
  // 6 = 715827882. The highest end on either axis, Min + (2 * Count - 1) * Step, stays below Max.
  const std::int64_t Step = (Max - Min) / (2 * Count + 2);
  // Both vectors start as 0 to Count - 1 and become random permutations. Each position from the
  // end is swapped with a uniform pick at or below it.
  std::vector<std::int64_t> Starts(static_cast<std::size_t>(Count)), Columns(Starts.size());
  for (std::size_t Index = 0; Index < Starts.size(); ++Index)
    Starts[Index] = Columns[Index] = static_cast<std::int64_t>(Index);
  // Written out rather than std::shuffle, whose steps the library may choose.
  for (std::vector<std::int64_t> *Order : {&Starts, &Columns})
    for (std::size_t Index = Order->size(); Index > 1; --Index)
      std::swap((*Order)[Index - 1],
                (*Order)[std::uniform_int_distribution<std::size_t>(0, Index - 1)(Random)]);
  std::vector<Rectangle> Rectangles;
  for (std::size_t Index = 0; Index < Starts.size(); ++Index) {
    // The 2 * Count x values are the starts and the ends, so each rectangle spans Count of
    // the intervals between them; the columns leave an empty one between neighbours.
    std::int64_t X1 = Min + Starts[Index] * Step, X2 = X1 + Count * Step;
    std::int64_t Y1 = Min + 2 * Columns[Index] * Step, Y2 = Y1 + Step;
    Rectangles.push_back({static_cast<std::int32_t>(X1), static_cast<std::int32_t>(Y1),
                          static_cast<std::int32_t>(X2), static_cast<std::int32_t>(Y2)});
  }
  return Rectangles;
}
