// The whole job, through the host double, against the worked examples and, on seeded random
// files, the engine on the same rectangles: what the job reads is what it sums.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "job/Tables.h"
#include "support/JobRunner.h"
#include "support/RectangleSets.h"
#include "support/SweepArea.h"

namespace {

// Runs the job in process on Rectangles as its file text and gives the result file's text; a
// nonzero exit code fails the test and shows the output, and a missing result file gives a
// placeholder that matches no expected line.
std::string ResultOf(const std::string &Rectangles) {
  JobOutcome Outcome = RunJobInProcess({.Rectangles = Rectangles});
  EXPECT_EQ(Outcome.ExitCode, 0) << Outcome.Output;
  return Outcome.Result.value_or("(no result file)");
}

// Traced examples: 2x2 squares at 0,0 and 1,1 share one unit, so 4+4-1=7; 65536*65536 is 2^32,
// which wraps to 0; 4294967295^2 is 1 modulo 2^32; a zero-height rectangle adds nothing to 16.
TEST(UnionArea, WorkedExamples) {
  struct Example {
    const char *Rectangles;
    const char *Result;
  } Examples[] = {
      {"1\n0 0 2 3\n", "6\r\n"},
      {"2\n0 0 2 3\n0 0 2 3\n", "6\r\n"},
      {"2\n0 0 2 2\n1 1 3 3\n", "7\r\n"},
      {"2\n1 1 3 3\n0 0 2 2\n", "7\r\n"},
      {"2\n0 0 1 1\n1 0 2 1\n", "2\r\n"},
      {"2\n0 0 10 10\n5 5 6 6\n", "100\r\n"},
      {"2\n5 5 6 6\n0 0 10 10\n", "100\r\n"},
      {"2\n0 0 10 10\n2 2 5 5\n", "100\r\n"},
      {"1\n-5 -5 5 5\n", "100\r\n"},
      {"1\n0 0 65536 65536\n", "0\r\n"},
      {"1\n-2000000000 0 2000000000 1\n", "4000000000\r\n"},
      {"1\n-2147483648 -2147483648 2147483647 2147483647\n", "1\r\n"},
      // Corners in any order name the same rectangle; no width or height, no area.
      {"4\n2 3 0 0\n0 3 2 0\n2 0 0 3\n5 5 5 9\n", "6\r\n"},
      {"2\n0 0 4 4\n1 1 3 1\n", "16\r\n"},
  };
  // The failure message prints the input so the failing case can be found.
  for (const Example &Case : Examples)
    EXPECT_EQ(ResultOf(Case.Rectangles), Case.Result) << Case.Rectangles;
}

TEST(UnionArea, SumsWhatItReadsOnRandomFiles) {
  struct Batch {
    RectangleShape Shape;
    const char *Name;
    std::vector<int> Counts;
  } Batches[] = {
      {RectangleShape::Crowded, "crowded", {0, 1, 2, 50, 51, 400, 10000}},
      {RectangleShape::Wide, "wide", {1, 50, 51, 150, 10000}},
      {RectangleShape::NearLimits, "near limits", {1, 50, 51, 150, 3000}},
      {RectangleShape::Nested, "nested", {1, 50, 51, 120, 10000}},
      {RectangleShape::Identical, "identical", {1, 50, 51, 10000}},
      {RectangleShape::Lattice, "lattice", {50, 51, 3000}},
      {RectangleShape::Reversed, "reversed", {1, 50, 51, 2000}},
      {RectangleShape::Tiny, "tiny", {50, 51, 10000}},
  };
  // Counts above 1000 get one seed and the rest get three, which keeps the large files to a single
  // run.
  for (const Batch &Case : Batches)
    for (int Count : Case.Counts)
      for (unsigned Seed = 1; Seed <= (Count > 1000 ? 1u : 3u); ++Seed) {
        // The seed depends on both Seed and Count, so each file is reproducible; seed 2 with 51
        // rectangles gives 2*7919+51=15889.
        std::mt19937 Random(Seed * 7919 + static_cast<unsigned>(Count));
        std::vector<Rectangle> Rectangles = RandomRectangles(Case.Shape, Count, Random);
        // The expected line is built from the same rectangles the file text was written from, with
        // the CRLF the job ends its line with.
        EXPECT_EQ(ResultOf(RectangleFileText(Rectangles)),
                  std::to_string(UnionAreaModulo32(Rectangles)) + "\r\n")
            << Case.Name << ", " << Count << " rectangles, seed " << Seed;
      }
}

} // namespace
