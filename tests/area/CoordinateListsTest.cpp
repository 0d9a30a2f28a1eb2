/*
 * Tests the coordinate-list helpers on CoordTable lists filled from index 1: BuildDistinctList
 * collapsing a sorted list, FindIndex searching a bounded index range, and LocateSpan turning two
 * corner values into a pair of list indexes. Each test builds its tables with ListOf and checks
 * results against literal expectations, including values at both ends of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "area/CoordinateLists.h"
#include "area/UnionArea.h"

namespace {

// Values go to indexes 1 through size, as the tested functions read them; every other entry stays
// zero from the value-initialization. For example, {10, 20, 30} gives Table[1] = 10, Table[2] = 20
// and Table[3] = 30.
CoordTable ListOf(const std::vector<std::int32_t> &Values) {
  CoordTable Table{};
  for (std::size_t Index = 0; Index < Values.size(); ++Index)
    Table[static_cast<std::int32_t>(Index + 1)] = Values[Index];
  return Table;
}

TEST(BuildDistinctList, KeepsOneEntryForEachRunOfEqualValues) {
  // A list that kept repeats would still give the right area, its extra cells having no width,
  // but every repeat would be one more row or column for the sum to walk.
  struct Case {
    std::vector<std::int32_t> Sorted, Distinct;
  } Cases[] = {
      {{}, {}},
      {{7}, {7}},
      {{5, 5}, {5}},
      {{-3, -3, 0, 5, 5, 5, 9}, {-3, 0, 5, 9}},
      {{INT32_MIN, INT32_MIN, -1, 0, INT32_MAX, INT32_MAX}, {INT32_MIN, -1, 0, INT32_MAX}},
  };
  for (const Case &C : Cases) {
    CoordTable Sorted = ListOf(C.Sorted);
    // A zeroed table means the comparison sees only what BuildDistinctList wrote within the count
    // it returns.
    CoordTable Distinct = ListOf({});
    const std::int32_t Count =
        BuildDistinctList(Sorted, static_cast<std::int32_t>(C.Sorted.size()), Distinct);
    std::vector<std::int32_t> Got(Distinct.Entry, Distinct.Entry + Count);
    EXPECT_EQ(Got, C.Distinct) << "from " << C.Sorted.size() << " values";
  }
}

// A hit gives the entry's index counted from 1, and a miss gives -1: keys below, between and above
// the entries miss, and so do both 32-bit extremes.
TEST(FindIndex, FindsEveryEntryAndMissesEveryGap) {
  CoordTable Table = ListOf({10, 20, 30});
  struct {
    std::int32_t Key, Index;
  } Cases[] = {{10, 1},  {20, 2},  {30, 3},         {5, -1},
               {25, -1}, {35, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
  for (auto Case : Cases)
    EXPECT_EQ(FindIndex(Table, 1, 3, Case.Key), Case.Index) << Case.Key;
}

// INT32_MIN found first and INT32_MAX last shows a signed order, since an unsigned one would put
// INT32_MIN after INT32_MAX. The range 2..4 leaves entry 1 out, and 1..0 holds nothing.
TEST(FindIndex, ComparesSignedAndKeepsToItsRange) {
  CoordTable Table = ListOf({INT32_MIN, -1, 0, 1, INT32_MAX});
  EXPECT_EQ(FindIndex(Table, 1, 5, INT32_MIN), 1);
  EXPECT_EQ(FindIndex(Table, 1, 5, INT32_MAX), 5);
  EXPECT_EQ(FindIndex(Table, 1, 5, -1), 2);
  EXPECT_EQ(FindIndex(Table, 2, 4, INT32_MIN), -1) << "outside the range searched";
  EXPECT_EQ(FindIndex(Table, 1, 1, INT32_MIN), 1);
  EXPECT_EQ(FindIndex(Table, 1, 0, 0), -1) << "an empty range holds nothing";
}

TEST(FindIndex, FindsEveryEntryOfAFullList) {
  // Static, so the full table of MaxPoints entries is not kept on the stack.
  static CoordTable Table;
  for (std::int32_t Index = 1; Index <= MaxPoints; ++Index)
    Table[Index] = Index * 3 - 30000;
  for (std::int32_t Index = 1; Index <= MaxPoints; ++Index) {
    ASSERT_EQ(FindIndex(Table, 1, MaxPoints, Index * 3 - 30000), Index);
    // Entries step by 3 from -29997 up, so each entry plus 1 always falls in a gap.
    ASSERT_EQ(FindIndex(Table, 1, MaxPoints, Index * 3 - 29999), -1);
  }
}

// Low and High are the indexes of the two corners in the list, smaller first, so the side covers
// cells Low..High-1. For example, corners 2 and 5 in {0, 2, 5, 10} give 2..3, which is the one
// cell between them.
TEST(LocateSpan, GivesTheSidesOfTheWorkedExamples) {
  struct SpanCase {
    std::vector<std::int32_t> List;
    std::int32_t First, Second;
    Span Expected;
  } Cases[] = {
      {{0, 2}, 0, 2, {1, 2}},
      {{0, 3}, 0, 3, {1, 2}},
      {{0, 1, 2}, 0, 1, {1, 2}}, // edge-sharing neighbours
      {{0, 1, 2}, 1, 2, {2, 3}},
      {{0, 2, 5, 10}, 0, 10, {1, 4}}, // 2 and 5 lie between
      {{0, 2, 5, 10}, 2, 5, {2, 3}},
      {{-5, -1}, -5, -1, {1, 2}},
      {{INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX, {1, 2}},
      // Corners the other way round give the same side.
      {{0, 2, 5, 10}, 10, 0, {1, 4}},
      {{0, 2, 5, 10}, 5, 2, {2, 3}},
  };
  for (const SpanCase &Case : Cases) {
    CoordTable List = ListOf(Case.List);
    Span Got =
        LocateSpan(List, static_cast<std::int32_t>(Case.List.size()), Case.First, Case.Second);
    EXPECT_EQ(Got.Low, Case.Expected.Low) << Case.First << ".." << Case.Second;
    EXPECT_EQ(Got.High, Case.Expected.High) << Case.First << ".." << Case.Second;
  }
}

// Equal corners give Low == High, a side with no cells.
TEST(LocateSpan, SideOfNoLengthIsEmpty) {
  CoordTable List = ListOf({0, 2, 5});
  for (std::int32_t Value : {0, 2, 5}) {
    Span Got = LocateSpan(List, 3, Value, Value);
    EXPECT_EQ(Got.Low, Got.High) << Value;
  }
}

TEST(LocateSpan, NeverSearchesPastTheCount) {
  // Entries past the count hold what a search without a bound would find.
  CoordTable List = ListOf({0, 2, 5, 7, 9});
  Span Got = LocateSpan(List, 3, 2, 7);
  EXPECT_EQ(Got.Low, Got.High) << "7 is not in the first three entries";
  Got = LocateSpan(List, 3, 9, 0);
  EXPECT_EQ(Got.Low, Got.High);
}

} // namespace
