// The engine's area held to the cell-by-cell marking, which shares nothing with it: on layouts
// whose sweep carries state from one x to the next, on seeded random sets, and on the published
// answers of the shared cases. The textbook sweep the larger sets are checked with elsewhere is
// held to the marking here too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/EngineArea.h"
#include "support/ExternalCases.h"
#include "support/MarkCellByCell.h"
#include "support/RectangleSets.h"
#include "support/SweepArea.h"

namespace {

std::vector<Rectangle> Repeated(int Count, Rectangle (*Make)(int Index)) {
  std::vector<Rectangle> Made;
  Made.reserve(static_cast<std::size_t>(Count));
  for (int Index = 0; Index < Count; ++Index)
    Made.push_back(Make(Index));
  return Made;
}

std::vector<Rectangle> Joined(const std::vector<std::vector<Rectangle>> &Parts) {
  std::vector<Rectangle> All;
  for (const auto &Part : Parts)
    All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

TEST(SweepArea, LayoutsThatCarryStateAcrossTheSweep) {
  struct Layout {
    const char *Name;
    std::vector<Rectangle> Rectangles;
    std::uint64_t Area; // worked out by hand where it is given; 0: the marking's
  } Layouts[] = {
      // Zero-size rectangles only add grid lines: 201 x values and 301 y values, so the last
      // three rectangles cut across many tree nodes and sweep stops at once.
      {"grid lines, then three over them",
       Joined({Repeated(201,
                        [](int I) {
                          return Rectangle{I, 0, I, 0};
                        }),
               Repeated(301,
                        [](int J) {
                          return Rectangle{0, J, 0, J};
                        }),
               {{0, 70, 64, 131}, {0, 0, 63, 256}, {64, 0, 127, 256}}}),
       32317},
      {"one ends where the next begins, same rows", {{0, 0, 2, 5}, {2, 0, 4, 5}, {4, 0, 6, 5}}, 30},
      {"one ends where another begins, other rows", {{0, 0, 2, 5}, {2, 5, 4, 9}}, 18},
      {"corners given right to left and top to bottom", {{4, 4, 0, 0}, {6, 2, 2, 6}}, 28},
      {"zero width among the others",
       {{0, 0, 4, 4}, {2, -9, 2, 9}, {2, 1, 6, 3}, {6, 0, 6, 0}},
       20},
      {"zero height across the others", {{0, 0, 4, 4}, {-5, 2, 9, 2}, {1, 1, 3, 3}}, 16},
      {"an outer one ends while an inner one runs on", {{0, 0, 10, 10}, {2, 2, 12, 8}}, 112},
      {"the same rectangle opened three times", {{0, 0, 3, 3}, {0, 0, 3, 3}, {1, 1, 3, 3}}, 9},
      {"rows meeting on a power of two",
       Repeated(64,
                [](int I) {
                  return Rectangle{I % 2 * 3, I * 4, I % 2 * 3 + 5, I * 4 + 4};
                }),
       0},
      {"the whole plane",
       {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
       std::uint64_t{0xFFFFFFFF} * 0xFFFFFFFF},
      {"strips wider than 2^31",
       {{INT32_MIN, 0, INT32_MAX, 1}, {-5, -3, 5, 3}, {0, INT32_MIN, 1, INT32_MAX}},
       0},
  };
  for (const Layout &Case : Layouts) {
    const std::uint64_t Want = Case.Area != 0 ? Case.Area : CellByCellArea(Case.Rectangles);
    if (Case.Area != 0) {
      EXPECT_EQ(CellByCellArea(Case.Rectangles), Case.Area) << Case.Name;
    }
    EXPECT_EQ(EngineArea(Case.Rectangles), Want) << Case.Name;
    for (Axis TreeAxis : {Axis::X, Axis::Y})
      EXPECT_EQ(EngineAreaWithTreeOn(Case.Rectangles, TreeAxis), Want)
          << Case.Name << ", tree on " << (TreeAxis == Axis::X ? "x" : "y");
    EXPECT_EQ(ExactArea(Case.Rectangles), Want) << Case.Name << " (textbook sweep)";
  }
}

TEST(SweepArea, MatchesTheCellByCellMarking) {
  struct Batch {
    RectangleShape Shape;
    const char *Name;
    std::vector<int> Counts;
  } Batches[] = {
      {RectangleShape::Crowded, "crowded", {0, 1, 2, 20, 150, 1000}},
      {RectangleShape::NearLimits, "near limits", {1, 2, 20, 150}},
      {RectangleShape::Wide, "wide", {1, 2, 20, 150}},
      {RectangleShape::Nested, "nested", {1, 20, 150}},
      {RectangleShape::Lattice, "lattice", {20, 150}},
      {RectangleShape::Reversed, "reversed", {1, 20, 150}},
      {RectangleShape::Tiny, "tiny", {20, 150}},
      {RectangleShape::Identical, "identical", {1, 20}},
  };
  int Wrapped = 0;
  for (const Batch &Case : Batches)
    for (int Count : Case.Counts)
      for (unsigned Seed = 1; Seed <= 3; ++Seed) {
        std::mt19937 Random(Seed * 104729 + static_cast<unsigned>(Count));
        const std::vector<Rectangle> Rectangles = RandomRectangles(Case.Shape, Count, Random);
        const std::uint64_t Area = CellByCellArea(Rectangles);
        EXPECT_EQ(EngineArea(Rectangles), Area)
            << Case.Name << ", " << Count << " rectangles, seed " << Seed;
        // Whichever axis the engine would choose, the other must give the same.
        for (Axis TreeAxis : {Axis::X, Axis::Y})
          EXPECT_EQ(EngineAreaWithTreeOn(Rectangles, TreeAxis), Area)
              << Case.Name << ", " << Count << " rectangles, seed " << Seed << ", tree on "
              << (TreeAxis == Axis::X ? "x" : "y");
        EXPECT_EQ(ExactArea(Rectangles), Area)
            << Case.Name << ", " << Count << " rectangles, seed " << Seed << " (textbook sweep)";
        Wrapped += Area >> 32 != 0;
      }
  // The sets must reach areas of 2^32 and more, or an engine whose high bits go wrong would pass.
  EXPECT_GT(Wrapped, 0) << "no set's area reached 2^32";
}

TEST(SweepArea, GivesEveryPublishedAnswer) {
  const std::vector<external::fs::path> Folders = external::CaseFolders(TALDEVON_CASES_EXTERNAL);
  if (Folders.empty())
    GTEST_SKIP() << "no external cases at " << TALDEVON_CASES_EXTERNAL
                 << " (configure with -DTALDEVON_CASES_EXTERNAL=<the shared cases folder>)";
  for (const external::fs::path &Folder : Folders) {
    // The cases give the area modulo 2^32, as the job writes it.
    const std::vector<Rectangle> Rectangles =
        RectanglesFromFile((Folder / external::CaseRectangles).string());
    EXPECT_EQ(std::to_string(static_cast<std::uint32_t>(EngineArea(Rectangles))) + "\r\n",
              external::ReadBytes(Folder / external::CaseAnswer))
        << Folder.filename();
  }
}

} // namespace
