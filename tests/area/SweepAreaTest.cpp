// The explainer's exact sweep, which the other area tests and the benchmarks take as the right
// answer, held to the cell-by-cell marking over the engine's own lists and spans, and to the
// published answers of the shared cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/EngineSpans.h"
#include "support/ExternalCases.h"
#include "support/MarkCellByCell.h"
#include "support/RectangleSets.h"
#include "support/SweepArea.h"

namespace {

// Every cell of every rectangle marked on its own: slow, but with nothing shared with a sweep.
std::uint32_t CellByCell(const std::vector<Rectangle> &Rectangles) {
  const PreparedSpans Prepared = PrepareSpans(Rectangles);
  return SumCellByCell(*Prepared.Spans, Prepared.Count, Prepared.Lists());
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
  };
  int Wrapped = 0;
  for (const Batch &Case : Batches)
    for (int Count : Case.Counts)
      for (unsigned Seed = 1; Seed <= 3; ++Seed) {
        std::mt19937 Random(Seed * 104729 + static_cast<unsigned>(Count));
        const std::vector<Rectangle> Rectangles = RandomRectangles(Case.Shape, Count, Random);
        EXPECT_EQ(UnionAreaModulo32(Rectangles), CellByCell(Rectangles))
            << Case.Name << ", " << Count << " rectangles, seed " << Seed;
        Wrapped += ExactArea(Rectangles) >> 32 != 0;
      }
  // Areas of 2^32 and more are where the marking's 32-bit sum wraps and the sweep's does not:
  // the sets must reach them, or a sweep whose low bits go wrong past 2^32 would pass.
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
    EXPECT_EQ(std::to_string(UnionAreaModulo32(Rectangles)) + "\r\n",
              external::ReadBytes(Folder / external::CaseAnswer))
        << Folder.filename();
  }
}

} // namespace
