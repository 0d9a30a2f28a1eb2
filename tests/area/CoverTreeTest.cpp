// The cover tree against a count per leaf, after every step: what one update leaves in a node
// is what the next one starts from, so faults show only in sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "area/CoverTree.h"

namespace {

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The plain model: how many intervals cover each leaf.
struct LeafCounts {
  // Bounds holds one more entry than Depth: leaf L spans Bounds[L] to Bounds[L+1].
  std::vector<std::int32_t> Bounds;
  std::vector<int> Depth;

  std::uint32_t CoveredLength() const {
    // Each length is an unsigned difference, so a 2^31 gap between two int32 bounds fits. The sum
    // wraps modulo 2^32, like the tree's 32-bit length.
    std::uint32_t Length = 0;
    for (std::size_t Leaf = 0; Leaf < Depth.size(); ++Leaf)
      if (Depth[Leaf] > 0)
        Length +=
            static_cast<std::uint32_t>(Bounds[Leaf + 1]) - static_cast<std::uint32_t>(Bounds[Leaf]);
    return Length;
  }
  // Runs are half-open leaf ranges of covered leaves, with neighbours joined. For example, depths
  // {1, 2, 0, 1} give {0, 2} and {3, 4}.
  Runs CoveredRuns() const {
    Runs Found;
    for (std::int32_t Leaf = 0; Leaf < static_cast<std::int32_t>(Depth.size()); ++Leaf) {
      if (Depth[static_cast<std::size_t>(Leaf)] == 0)
        continue;
      if (!Found.empty() && Found.back().second == Leaf)
        Found.back().second = Leaf + 1;
      else
        Found.push_back({Leaf, Leaf + 1});
    }
    return Found;
  }
};

// Uneven lengths, one of them 2^31, so that a node's length taken from the wrong leaves shows.
std::vector<std::int32_t> BoundsFor(std::int32_t Leaves) {
  // For 4 leaves, the lengths are 1, 2, 2^31 and 4, so the bounds are INT32_MIN, -2147483647,
  // -2147483645, 3 and 7.
  std::vector<std::int32_t> Bounds{INT32_MIN};
  std::int64_t Value = INT32_MIN;
  for (std::int32_t Leaf = 0; Leaf < Leaves; ++Leaf) {
    Value += Leaf == Leaves / 2 ? std::int64_t{1} << 31 : 1 + Leaf % 7;
    Bounds.push_back(static_cast<std::int32_t>(Value));
  }
  return Bounds;
}

struct Step {
  // A By of 1 or -1 goes through Cover or Uncover, and any other value goes through Change with
  // that amount.
  std::int16_t By; // intervals more over First..Last-1, or fewer
  std::int32_t First, Last;
};

// Runs the steps on a fresh tree and on the model, comparing after each.
void Check(const std::string &Name, std::int32_t Leaves, const std::vector<Step> &Steps) {
  auto Tree = std::make_unique<CoverTree>();
  LeafCounts Model{BoundsFor(Leaves), std::vector<int>(static_cast<std::size_t>(Leaves), 0)};
  Tree->Reset(Model.Bounds.data(), Leaves);
  ASSERT_EQ(Tree->CoveredLength(), 0U) << Name;
  for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
    const Step &Each = Steps[Index];
    if (Each.By == 1)
      Tree->Cover(Each.First, Each.Last);
    else if (Each.By == -1)
      Tree->Uncover(Each.First, Each.Last);
    else
      Tree->Change(Each.First, Each.Last, Each.By);
    // The model adds By over the same half-open leaf range the tree was given.
    for (std::int32_t Leaf = Each.First; Leaf < Each.Last; ++Leaf)
      Model.Depth[static_cast<std::size_t>(Leaf)] += Each.By;
    ASSERT_EQ(Tree->CoveredLength(), Model.CoveredLength()) << Name << ", after step " << Index;
    Runs Found;
    // Runs are compared in the order they are reported, so the tree must hand them over ascending
    // and each one maximal, exactly as the model finds them.
    Tree->ForEachCoveredRun([&](std::int32_t First, std::int32_t Last) {
      Found.push_back({First, Last});
    });
    ASSERT_EQ(Found, Model.CoveredRuns()) << Name << ", after step " << Index;
  }
}

// Each layout leaves nodes in a state the next step depends on. In "inner left behind", the outer
// interval goes while 3..9 stays, so the nodes must still show 3..9 as covered.
TEST(CoverTree, LayoutsWhoseStateCarriesFromStepToStep) {
  struct Layout {
    const char *Name;
    std::int32_t Leaves;
    std::vector<Step> Steps;
  } Layouts[] = {
      {"one leaf", 1, {{1, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}}},
      {"nothing covered by an empty interval", 5, {{1, 2, 2}, {1, 0, 5}, {-1, 0, 5}}},
      {"all, then all again, then off one at a time",
       13,
       {{1, 0, 13}, {1, 0, 13}, {-1, 0, 13}, {-1, 0, 13}}},
      {"inner left behind when the outer goes",
       13,
       {{1, 0, 13}, {1, 3, 9}, {-1, 0, 13}, {1, 0, 2}, {-1, 3, 9}, {-1, 0, 2}}},
      {"neighbours meeting on a node boundary",
       16,
       {{1, 0, 8}, {1, 8, 16}, {-1, 0, 8}, {1, 4, 12}, {-1, 8, 16}, {-1, 4, 12}}},
      {"one leaf short of the boundaries",
       17,
       {{1, 1, 7},
        {1, 9, 15},
        {1, 7, 9},
        {-1, 1, 7},
        {1, 0, 17},
        {-1, 9, 15},
        {-1, 7, 9},
        {-1, 0, 17}}},
      {"last leaf of an odd count",
       33,
       {{1, 32, 33}, {1, 31, 33}, {-1, 32, 33}, {1, 0, 33}, {-1, 31, 33}, {-1, 0, 33}}},
      {"a node covered whole and by its children",
       8,
       {{1, 0, 4}, {1, 0, 2}, {1, 2, 4}, {-1, 0, 4}, {-1, 0, 2}, {-1, 2, 4}}},
  };
  for (const Layout &Case : Layouts)
    Check(Case.Name, Case.Leaves, Case.Steps);
}

// A step only uncovers an interval that is still open, so no leaf's count ever drops below zero.
// Each leaf count seeds its own generator, so every run draws the same steps. Above 1000 leaves,
// the sequence has 400 steps instead of 2000.
TEST(CoverTree, RandomSequencesOnEveryKindOfLeafCount) {
  for (std::int32_t Leaves : {1, 2, 3, 5, 31, 64, 100, 1000, MaxLeaves}) {
    std::mt19937 Random(static_cast<unsigned>(Leaves));
    std::vector<Step> Steps;
    std::vector<Step> Open;
    const int Length = Leaves > 1000 ? 400 : 2000;
    for (int Index = 0; Index < Length; ++Index) {
      if (!Open.empty() && Random() % 2 == 0) {
        const std::size_t Pick = Random() % Open.size();
        Steps.push_back({-1, Open[Pick].First, Open[Pick].Last});
        Open.erase(Open.begin() + static_cast<std::ptrdiff_t>(Pick));
        continue;
      }
      // Ends are drawn from 0 to Leaves inclusive, so Last can be the leaf count, and First ==
      // Last gives an empty interval.
      std::int32_t First = static_cast<std::int32_t>(Random() % static_cast<unsigned>(Leaves + 1));
      std::int32_t Last = static_cast<std::int32_t>(Random() % static_cast<unsigned>(Leaves + 1));
      if (Last < First)
        std::swap(First, Last);
      Steps.push_back({1, First, Last});
      Open.push_back(Steps.back());
    }
    Check(std::to_string(Leaves) + " leaves", Leaves, Steps);
  }
}

TEST(CoverTree, ResetForgetsTheLastUse) {
  // The job's tree lives where the sort's tables were, and a test's is reused: nothing of
  // either may show through.
  auto Tree = std::make_unique<CoverTree>();
  // Filling every byte with 0xA5 leaves nothing zero before Reset, so any field Reset does not set
  // shows up as a wrong length.
  std::memset(static_cast<void *>(Tree.get()), 0xA5, sizeof *Tree);
  const std::vector<std::int32_t> Bounds = BoundsFor(100);
  Tree->Reset(Bounds.data(), 100);
  EXPECT_EQ(Tree->CoveredLength(), 0U);
  Tree->Cover(99, 100);
  // Only the last leaf is covered, so the covered length is its own length.
  EXPECT_EQ(Tree->CoveredLength(),
            static_cast<std::uint32_t>(Bounds[100]) - static_cast<std::uint32_t>(Bounds[99]));
  // The second Reset uses fewer leaves than the first, and covering and then uncovering all 37
  // must return the tree to zero.
  Tree->Reset(Bounds.data(), 37);
  Tree->Cover(0, 37);
  Tree->Uncover(0, 37);
  EXPECT_EQ(Tree->CoveredLength(), 0U);
}

} // namespace
