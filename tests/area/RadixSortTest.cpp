// The corners' sort and the ranks it gives, on orders that make comparison sorts slow or wrong:
// sorted, reversed, all equal, organ pipe, few distinct values, both extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "area/RadixSort.h"
#include "area/UnionArea.h"

namespace {

struct Order {
  const char *Name;
  std::vector<std::int32_t> Values;
};

std::vector<std::int32_t> Made(std::int32_t Count, std::int32_t (*Value)(std::int32_t Index)) {
  std::vector<std::int32_t> Values(static_cast<std::size_t>(Count));
  for (std::int32_t Index = 0; Index < Count; ++Index)
    Values[static_cast<std::size_t>(Index)] = Value(Index);
  return Values;
}

// The generator is seeded, so both tests get identical data from separate calls.
std::vector<Order> Orders() {
  std::mt19937 Random(17);
  std::vector<std::int32_t> Wide(MaxPoints);
  for (std::int32_t &Value : Wide)
    Value = static_cast<std::int32_t>(Random());
  std::vector<std::int32_t> Few(MaxPoints);
  // Only -1, 0 and 1, so long runs of equal values test stability.
  for (std::int32_t &Value : Few)
    Value = static_cast<std::int32_t>(Random() % 3) - 1;
  return {
      {"none", {}},
      {"one", {5}},
      {"two, reversed", {2, -2}},
      {"ascending", Made(MaxPoints, [](std::int32_t I) { return I * 3 - 30000; })},
      {"descending", Made(MaxPoints, [](std::int32_t I) { return 1000000 - I; })},
      {"all equal", Made(MaxPoints, [](std::int32_t) { return 7; })},
      {"organ pipe",
       Made(MaxPoints, [](std::int32_t I) { return I < MaxPoints / 2 ? I : MaxPoints - I; })},
      {"sawtooth", Made(MaxPoints, [](std::int32_t I) { return I % 100; })},
      {"few distinct", Few},
      {"whole range", Wide},
      {"extremes", Made(MaxPoints,
                        [](std::int32_t I) {
                          const std::int32_t Extremes[] = {INT_MAX,     INT_MIN,     0, -1,
                                                           INT_MIN + 1, INT_MAX - 1, 1};
                          return Extremes[I % 7];
                        })},
      // Equal in the high digits, different in the low: the passes that would change nothing
      // are the ones skipped.
      {"high digits alike",
       Made(MaxPoints, [](std::int32_t I) { return 0x40000000 + (I * 7919) % 2048; })},
      {"low digits alike", Made(MaxPoints, [](std::int32_t I) { return (I % 50) << 21; })},
  };
}

TEST(SortSlotsByValue, SortsEveryOrderStablyByValue) {
  std::vector<std::uint16_t> Sorted(MaxPoints), Scratch(MaxPoints);
  for (const Order &Case : Orders()) {
    const auto Count = static_cast<std::int32_t>(Case.Values.size());
    // Sorted receives slot numbers, not values, ordered by the value stored at each slot.
    SortSlotsByValue(Case.Values.data(), Count, Sorted.data(), Scratch.data());

    // Sorting (value, slot) pairs orders equal values by ascending slot, which is what a stable
    // sort must produce.
    std::vector<std::pair<std::int32_t, std::int32_t>> Want;
    Want.reserve(Case.Values.size());
    for (std::int32_t Slot = 0; Slot < Count; ++Slot)
      Want.push_back({Case.Values[static_cast<std::size_t>(Slot)], Slot});
    // By value, and equal values in the order of their slots.
    std::sort(Want.begin(), Want.end());
    // Only slot numbers are compared, so an unstable sort fails even when its values come out in
    // order.
    for (std::int32_t Index = 0; Index < Count; ++Index)
      ASSERT_EQ(Sorted[static_cast<std::size_t>(Index)],
                Want[static_cast<std::size_t>(Index)].second)
          << Case.Name << ", entry " << Index;
  }
}

TEST(RankCorners, GivesEachCornerItsPlaceAmongTheDistinctValues) {
  // Allocated once and reused; each order overwrites corners 0..Count-1 before ranking.
  auto Tables = std::make_unique<AreaTables>();
  for (const Order &Case : Orders()) {
    // Corners come two per rectangle, so the count is rounded down to even: "one" gives 0 corners
    // and an odd order drops its last value.
    const auto Count = static_cast<std::int32_t>(Case.Values.size() / 2 * 2);
    // The order's values as the y of every corner, and reversed as the x.
    for (std::int32_t Slot = 0; Slot < Count; ++Slot)
      Tables->SetCorner(Slot, Case.Values[static_cast<std::size_t>(Count - 1 - Slot)],
                        Case.Values[static_cast<std::size_t>(Slot)]);
    // Count / 2 is the number of rectangles, matching the even corner count above.
    RankCorners(*Tables, Count / 2);

    // Both axes hold the same values, reversed on x, so both must rank against the same sorted,
    // deduplicated list.
    std::vector<std::int32_t> Distinct(Case.Values.begin(), Case.Values.begin() + Count);
    std::sort(Distinct.begin(), Distinct.end());
    Distinct.erase(std::unique(Distinct.begin(), Distinct.end()), Distinct.end());
    for (const AxisTables *Ranked : {&Tables->X, &Tables->Y})
      ASSERT_EQ(
          std::vector<std::int32_t>(Ranked->Distinct, Ranked->Distinct + Ranked->DistinctCount),
          Distinct)
          << Case.Name;
    // Rank maps each slot to a position in Distinct; looking it up must give back the slot's
    // original value on each axis.
    for (std::int32_t Slot = 0; Slot < Count; ++Slot) {
      ASSERT_EQ(Tables->Y.Distinct[Tables->Y.Rank[Slot]],
                Case.Values[static_cast<std::size_t>(Slot)])
          << Case.Name << ", slot " << Slot;
      ASSERT_EQ(Tables->X.Distinct[Tables->X.Rank[Slot]],
                Case.Values[static_cast<std::size_t>(Count - 1 - Slot)])
          << Case.Name << ", slot " << Slot;
    }
  }
}

} // namespace
